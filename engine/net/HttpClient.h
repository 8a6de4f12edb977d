#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/RequestHandle.h"

namespace engine {

// The outcome of one request. succeeded is true only when the transfer completed and the status was
// 2xx (for file:// URLs, when the file was read).
struct HttpResponse {
    bool succeeded = false;
    long statusCode = 0;  // 0 when no HTTP status arrived
    std::vector<std::uint8_t> body;
    std::string errorBuffer;  // why it failed; empty on success
    std::string tag;
    std::string url;
};

class HttpClient;
using HttpCallback = std::function<void(HttpClient& client, const HttpResponse& response)>;

// GET requests run one after another on a worker thread (libcurl); their answers are posted to the
// main-thread queue (MainThreadQueue), whose drain runs the callbacks on the main thread. Every
// request ends in an answer: the connect and total timeouts and the body cap make sure of that,
// unless its handle is dropped first. get() and the handles belong to the main thread.
class HttpClient {
public:
    static HttpClient* getInstance();

    // Initialises libcurl; safe to call more than once. The first request with an address calls it
    // too (on the worker), but a host may call it early, before it starts other threads.
    static void globalInit();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    // The answer reaches callback as long as the returned handle lives; dropping the handle cancels
    // the request. Callbacks may send new requests.
    RequestHandle get(const std::string& url, const std::string& tag, HttpCallback callback);
    // The same with a budget of its own for the whole transfer, connection included, when that is
    // shorter than the client's timeouts (a request the game waits on); other requests keep those.
    RequestHandle get(const std::string& url, const std::string& tag, HttpCallback callback,
                      std::chrono::milliseconds budget);

    // Requests sent and neither answered nor cancelled.
    size_t pendingCount() const;

    // Settings apply to requests sent after the change.
    void setConnectTimeout(std::chrono::milliseconds t);
    void setTimeout(std::chrono::milliseconds t);  // whole transfer
    void setMaxBodySize(size_t bytes);
    std::chrono::milliseconds getConnectTimeout() const;
    std::chrono::milliseconds getTimeout() const;
    size_t getMaxBodySize() const;

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{8000};
    static constexpr std::chrono::milliseconds kDefaultTimeout{20000};
    static constexpr size_t kDefaultMaxBodySize = 8 * 1024 * 1024;

private:
    // What the worker gets: never the callback, which is made, called and destroyed on the main thread.
    struct Request {
        std::uint64_t id;
        std::string url;
        std::string tag;
        std::shared_ptr<RequestHandle::State> state;
        std::chrono::milliseconds connectTimeout;
        std::chrono::milliseconds timeout;
        size_t maxBodySize;
    };

    HttpClient();
    // Queues a new pending request with the settings in force, cut to the budget.
    RequestHandle send(const std::string& url, const std::string& tag, HttpCallback callback,
                       std::optional<std::chrono::milliseconds> budget);
    // Each backend: a request was queued; start it when it can.
    void queued();
    void run();
    HttpResponse perform(const Request& request);
    // Main thread: hands the answer to the request's callback unless it was cancelled.
    void deliver(std::uint64_t id, const HttpResponse& response);

#ifdef __EMSCRIPTEN__
    // The browser's fetch instead of the worker: one transfer at a time, started and answered on
    // the main thread (HttpClientFetch.cpp).
    struct Transfer;
    friend struct Transfer;
    std::unique_ptr<Transfer> running_;
    void startNext();
    void endTransfer(HttpResponse response);
#endif

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // worker: a request arrived or stop
    std::deque<Request> requests_;
    // Sent and not yet delivered (cancelled ones too, until the worker has passed them).
    std::unordered_map<std::uint64_t, std::shared_ptr<RequestHandle::State>> pending_;
    std::uint64_t lastId_ = 0;
    std::atomic<bool> stop_{false};  // also read by running transfers, which then abort
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    size_t maxBodySize_ = kDefaultMaxBodySize;
    std::thread worker_;
};

}  // namespace engine
