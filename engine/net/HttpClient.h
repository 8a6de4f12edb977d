#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// GET requests run one after another on a worker thread (libcurl); their answers wait in a queue until
// the main thread calls dispatchResponses(), which runs the callbacks there. Every request ends in an
// answer: the connect and total timeouts and the body cap make sure of that.
class HttpClient {
public:
    static HttpClient* getInstance();

    // Initialises libcurl; safe to call more than once. getInstance() calls it too, but a host should
    // call it early, before it starts other threads.
    static void globalInit();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    void get(const std::string& url, const std::string& tag, HttpCallback callback);

    // Runs the callbacks of every answer that has arrived, on the calling (main) thread. Callbacks may
    // send new requests.
    void dispatchResponses();

    // Blocks until at least one answer is waiting for dispatch or the time is up (tests and tools
    // that have no frame loop). True when an answer is waiting.
    bool waitForResponse(std::chrono::milliseconds timeout);

    // Requests sent and not yet dispatched.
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
    struct Request {
        std::string url;
        std::string tag;
        HttpCallback callback;
        std::chrono::milliseconds connectTimeout;
        std::chrono::milliseconds timeout;
        size_t maxBodySize;
    };
    struct Done {
        HttpResponse response;
        HttpCallback callback;
    };

    HttpClient();
    void run();
    HttpResponse perform(const Request& request);

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // worker: a request arrived or stop
    std::condition_variable answered_;  // waitForResponse: an answer arrived
    std::deque<Request> requests_;
    std::deque<Done> responses_;
    size_t inFlight_ = 0;            // sent, not yet dispatched
    std::atomic<bool> stop_{false};  // also read by running transfers, which then abort
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    size_t maxBodySize_ = kDefaultMaxBodySize;
    std::thread worker_;
};

}  // namespace engine
