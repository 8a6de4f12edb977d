#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mimbo_test {

// A real HTTP server on 127.0.0.1 inside the test process, whose answers a test scripts per path:
// late, broken off, dripping, redirecting, or plain. Each connection is served on a thread of its own
// (a cancelled request must not hold up the next one), one request per connection.
class ScriptedHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;        // extra "Name: value" lines
        std::chrono::milliseconds delay{0};      // before the status line
        std::optional<size_t> contentLength;     // announced length; default body.size()
        std::chrono::milliseconds dripEvery{0};  // one byte of the body each time, when set
    };
    using Script = std::function<Reply(const std::string& path)>;

    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::string baseUrl() const;  // "http://127.0.0.1:<port>/"
    // Paths of the requests received so far, in order.
    std::vector<std::string> requestedPaths() const;
    // Paths whose client went away before the whole answer was sent.
    std::vector<std::string> abandonedPaths() const;
    // Waits until `count` requests have been answered or abandoned.
    bool waitForFinished(size_t count, std::chrono::milliseconds timeout) const;

private:
    void acceptLoop();
    void serve(int fd);
    // Waits up to `time` unless the server stops or the client hangs up; true when the client left.
    bool clientLeft(int fd, std::chrono::milliseconds time);

    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    std::vector<std::thread> connections_;
    std::vector<std::string> requested_;
    std::vector<std::string> abandoned_;
    size_t finishedCount_ = 0;
};

}  // namespace mimbo_test
