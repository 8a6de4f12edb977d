#pragma once

#include <string>

#include "engine/net/RequestHandle.h"
#include "engine/system/Ref.h"
#include "engine/system/RefPtr.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine
class DataTransferDelegate;

// One HTTP GET whose outcome goes to a delegate. The request holds a reference to the transfer, so
// the caller may drop its own right after active(); a caller whose delegate may go first keeps its
// reference and calls cancel() (then nothing reaches the delegate, and the transfer goes with the
// last reference).
class DataTransfer : public engine::Ref {
public:
    static constexpr const char* kRequestTag = "http_request";

    [[nodiscard]] static engine::RefPtr<DataTransfer> create(const std::string& url);

    ~DataTransfer() override = default;
    virtual DataTransferDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(DataTransferDelegate* delegate) { delegate_ = delegate; }

    const std::string& getUrl() const { return url_; }
    void active();
    // Drops the answer (a running transfer is aborted); the delegate hears nothing more.
    void cancel() { request_.cancel(); }
    bool isPending() const { return request_.pending(); }
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);

private:
    DataTransfer() = default;
    bool init(const std::string& url);

    DataTransferDelegate* delegate_ = nullptr;  // not owned
    std::string url_;
    engine::RequestHandle request_;
};
