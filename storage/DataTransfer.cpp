/*
 * Fetches a URL and hands the outcome to a delegate: create() stores the URL, active() starts the
 * GET, and onHttpRequestCompleted() turns the answer into one success or failure call.
 */
#include "storage/DataTransfer.h"

#include "engine/net/HttpClient.h"
#include "storage/DataTransferDelegate.h"

engine::RefPtr<DataTransfer> DataTransfer::create(const std::string& url) {
    engine::RefPtr<DataTransfer> transfer(new DataTransfer());
    transfer->init(url);
    return transfer;
}

bool DataTransfer::init(const std::string& url) {
    url_ = url;
    return true;
}

void DataTransfer::active() {
    engine::RefPtr<DataTransfer> self(this);  // released once the answer is delivered or dropped
    request_ = engine::HttpClient::getInstance()->get(
        url_, kRequestTag, [self](engine::HttpClient& client, const engine::HttpResponse& response) {
            self->onHttpRequestCompleted(&client, &response);
        });
}

void DataTransfer::onHttpRequestCompleted(engine::HttpClient*, const engine::HttpResponse* response) {
    // If no delegate is set when the answer arrives, the answer is dropped, so success and failure
    // both go unreported.
    if (!delegate_)
        return;
    // Tested first, because the checks below read the response's fields.
    if (!response) {
        delegate_->onTransferFailed("response == null");
        return;
    }
    if (!response->succeeded) {
        delegate_->onTransferFailed(response->errorBuffer);
        return;
    }
    delegate_->onTransferSuccess(response->body);
}
