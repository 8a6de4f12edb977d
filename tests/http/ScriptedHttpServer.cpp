/*
 * Answers HTTP requests over loopback from a script the test supplies. One thread accepts
 * connections and gives each its own thread, which reads the request head, records the path, asks
 * the script for a reply, sends it and records how it ended. The path lists, the finished count
 * and the thread list are shared under one mutex. Waits for network input run in slices of at most
 * 50 ms, so that the stop flag set by the destructor is soon noticed.
 */
#include "tests/http/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace mimbo_test {

ScriptedHttpServer::ScriptedHttpServer(Script script) : script_(std::move(script)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw std::runtime_error("socket failed");
    int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays 0 from the zeroed struct, so the system picks a free one; getsockname() below
    // reads back which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0)
        throw std::runtime_error("bind or listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because acceptLoop() uses listenFd_ at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    stop_ = true;
    // Once the acceptor has ended, no connection thread can be added, so the list taken below is
    // complete.
    acceptor_.join();
    ::close(listenFd_);
    // Joined without the mutex: serve() locks it before it ends, so joining under the lock would
    // deadlock.
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& t : connections)
        t.join();
}

std::string ScriptedHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<std::string> ScriptedHttpServer::requestedPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requested_;
}

std::vector<std::string> ScriptedHttpServer::abandonedPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
}

bool ScriptedHttpServer::waitForFinished(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Compares with the total since the server started, not since this call; false means the
    // timeout passed first.
    return finished_.wait_for(lock, timeout, [&] { return finishedCount_ >= count; });
}

void ScriptedHttpServer::acceptLoop() {
    while (!stop_) {
        pollfd pfd{listenFd_, POLLIN, 0};
        if (::poll(&pfd, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // Threads that are done stay in the list until the destructor joins them.
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

// Also true when the server stops. A time of zero gives false without a look at the socket.
bool ScriptedHttpServer::clientLeft(int fd, std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    for (;;) {
        if (stop_)
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pfd{fd, POLLIN | POLLRDHUP, 0};
        const int rc = ::poll(&pfd, 1, static_cast<int>(std::min<long>(left.count(), 50)));
        if (rc > 0) {
            char c;
            // Bytes that still arrive are read and dropped one at a time; only a recv() of 0, a
            // hang-up or an error counts as leaving.
            if (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR) || ::recv(fd, &c, 1, MSG_DONTWAIT) == 0)
                return true;
        }
    }
}

void ScriptedHttpServer::serve(int fd) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd pfd{fd, POLLIN, 0};
        if (stop_ || ::poll(&pfd, 1, 50) < 0)
            break;
        if (!(pfd.revents & POLLIN))
            continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 on give "/a".
    // Without a space the path stays empty, yet is recorded and scripted like others.
    const size_t sp = request.find(' ');
    if (sp != std::string::npos)
        path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_.push_back(path);
    }
    // Runs outside the lock and on the connection's thread, so the script must cope with calls
    // from several threads at once.
    const Reply reply = script_(path);

    // A short send counts as failure. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the
    // test process.
    auto send = [fd](const std::string& bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    };
    bool complete = !clientLeft(fd, reply.delay);
    if (complete) {
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
        // An announced length above the body's size makes the answer look broken off to the
        // client, though here it still counts as complete.
        head += "Content-Length: " + std::to_string(reply.contentLength.value_or(reply.body.size())) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& h : reply.headers)
            head += h + "\r\n";
        head += "\r\n";
        complete = send(head);
    }
    if (complete && reply.dripEvery.count() > 0) {
        // The wait follows each byte, the last one too: 5 bytes at 20 ms take about 100 ms.
        for (char c : reply.body) {
            if (!send(std::string(1, c)) || clientLeft(fd, reply.dripEvery)) {
                complete = false;
                break;
            }
        }
    } else if (complete) {
        complete = send(reply.body);
    }
    if (complete) {
        ::shutdown(fd, SHUT_WR);
        clientLeft(fd, std::chrono::milliseconds(2000));  // let the client read before the close
    }
    ::close(fd);
    // List and count change under one lock, so whoever sees the new count in waitForFinished()
    // also finds the path in abandonedPaths().
    std::lock_guard<std::mutex> lock(mutex_);
    if (!complete)
        abandoned_.push_back(path);
    ++finishedCount_;
    finished_.notify_all();
}

}  // namespace mimbo_test
