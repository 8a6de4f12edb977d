#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/system/Log.h"

namespace engine {
namespace {

struct Transfer {
    std::vector<std::uint8_t>* body;
    size_t cap;
    bool overCap = false;
    const std::atomic<bool>* stop;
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
    return t->stop->load() ? 1 : 0;  // non-zero aborts the transfer
}

}  // namespace

void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK)
            MLOG("HttpClient: curl_global_init failed: %s", curl_easy_strerror(rc));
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
}

void HttpClient::get(const std::string& url, const std::string& tag, HttpCallback callback) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(Request{url, tag, std::move(callback), connectTimeout_, timeout_, maxBodySize_});
        ++inFlight_;
    }
    wake_.notify_one();
}

void HttpClient::dispatchResponses() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (responses_.empty())
        return;  // the usual case in a frame: no queue built
    std::deque<Done> ready;
    ready.swap(responses_);
    lock.unlock();
    for (Done& done : ready) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --inFlight_;
        }
        if (done.callback)
            done.callback(*this, done.response);
    }
}

bool HttpClient::waitForResponse(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return answered_.wait_for(lock, timeout, [this] { return !responses_.empty(); });
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds t) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = t;
}

void HttpClient::setTimeout(std::chrono::milliseconds t) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeout_ = t;
}

void HttpClient::setMaxBodySize(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxBodySize_ = bytes;
}

std::chrono::milliseconds HttpClient::getConnectTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connectTimeout_;
}

std::chrono::milliseconds HttpClient::getTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeout_;
}

size_t HttpClient::getMaxBodySize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxBodySize_;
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
        HttpResponse response = perform(request);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            responses_.push_back(Done{std::move(response), std::move(request.callback)});
        }
        answered_.notify_all();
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
    Transfer transfer{&response.body, request.maxBodySize, false, &stop_};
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
        if (transfer.overCap) {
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
