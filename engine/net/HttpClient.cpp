#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/system/Log.h"
#include "engine/system/MainThreadQueue.h"

namespace engine {
namespace {

struct Transfer {
    std::vector<std::uint8_t>* body;
    size_t cap;
    bool overCap = false;
    const std::atomic<bool>* stop;
    const std::atomic<bool>* cancelled;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body->size() + n > t->cap) {
        t->overCap = true;
        return 0;  // makes libcurl end the transfer with CURLE_WRITE_ERROR
    }
    t->body->insert(t->body->end(), data, data + n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stop->load() || t->cancelled->load() ? 1 : 0;  // non-zero aborts the transfer
}

}  // namespace

void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK)
            MLOG_ERROR("HttpClient: curl_global_init failed: %s", curl_easy_strerror(rc));
    });
}

HttpClient* HttpClient::getInstance() {
    // Function-local static: built on first use, and at exit its destructor stops the worker (which
    // aborts a running transfer) before libcurl and the log go away.
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() {
    globalInit();
    MainThreadQueue::getInstance();  // the queue outlives the client
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    // Callbacks of answers that never came hold objects of their own (a transfer holds itself).
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [id, state] : pending_)
        state->finish();
    pending_.clear();
}

void HttpClient::queued() {
    wake_.notify_one();
}

void HttpClient::run() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !requests_.empty(); });
            if (stop_)
                return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        HttpResponse response;
        if (request.state->cancelled) {
            response.tag = request.tag;  // dropped before it started: no network at all
            response.url = request.url;
            response.errorBuffer = "cancelled";
        } else {
            response = perform(request);
        }
        request.state.reset();  // only the main thread holds the callback's state from here on
        MainThreadQueue::getInstance()->post(
            [this, id = request.id, response = std::move(response)] { deliver(id, response); });
    }
}

HttpResponse HttpClient::perform(const Request& request) {
    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;

    CURL* curl = curl_easy_init();
    if (!curl) {
        response.errorBuffer = "curl_easy_init failed";
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer{&response.body, request.maxBodySize, false, &stop_, &request.state->cancelled};
    // Timeouts of 0 would mean "none" to libcurl; never allow that.
    const long connectMs = std::max<long>(1, static_cast<long>(request.connectTimeout.count()));
    const long totalMs = std::max<long>(1, static_cast<long>(request.timeout.count()));

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // a server may not point at files
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodySize));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    const char* scheme = nullptr;
    curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
    const bool isFile = scheme && (std::string(scheme) == "FILE" || std::string(scheme) == "file");
    curl_easy_cleanup(curl);

    if (rc != CURLE_OK) {
        if (transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
            response.errorBuffer =
                "response body larger than " + std::to_string(request.maxBodySize) + " bytes";
        } else if (errorBuffer[0] != '\0') {
            response.errorBuffer = errorBuffer;
        } else {
            response.errorBuffer = curl_easy_strerror(rc);
        }
        response.body.clear();
        return response;
    }
    if (isFile || (response.statusCode >= 200 && response.statusCode < 300)) {
        response.succeeded = true;
        return response;
    }
    response.errorBuffer = "HTTP status " + std::to_string(response.statusCode);
    return response;
}

}  // namespace engine
