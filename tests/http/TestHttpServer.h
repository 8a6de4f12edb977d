#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mimbo_test {

// A temporary folder that is removed with its content when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // path() as text, ending in '/'.
    std::string str() const { return path_.string() + "/"; }
    void write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// A real HTTP server on 127.0.0.1 in a child process, on a port the system picked; killed with the
// object.
class TestHttpServer {
public:
    // python3 -m http.server over dir. With a request log, the server's log goes to that file and
    // requestedPaths() reads the paths of the GET requests from it, in order.
    static std::unique_ptr<TestHttpServer> serveDirectory(const std::filesystem::path& dir,
                                                          const std::filesystem::path& requestLog = {});
    // Accepts connections and never sends a byte.
    static std::unique_ptr<TestHttpServer> silent();
    // A port on 127.0.0.1 where nothing listens (was free a moment ago).
    static int unusedPort();

    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>/"
    std::vector<std::string> requestedPaths() const;

private:
    TestHttpServer(pid_t pid, int port, int outputFd) : pid_(pid), port_(port), outputFd_(outputFd) {}
    static std::unique_ptr<TestHttpServer> start(const char* const argv[], const std::string& portMarker,
                                                 const std::string& stderrPath = "");

    pid_t pid_;
    int port_;
    int outputFd_;
    std::filesystem::path requestLog_;
};

}  // namespace mimbo_test
