/*
 * Gives tests throwaway folders and HTTP servers that run as child processes. The two server
 * factories differ in command line and port marker; both go through start(), which spawns the
 * child with its output on a pipe and reads until the port appears. From then on the object owns
 * the child and the pipe's read end, and its destructor ends both. Requests are known only from
 * the log file the child writes.
 */
#include "tests/http/TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace mimbo_test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    // Process id and counter keep folders apart: the second one in process 4711 ends in "-4711-1".
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("mimbo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left a folder of this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, which would be fatal
    // in a destructor.
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// argv must end with a null pointer, and argv[0] must be a path, since posix_spawn() does not
// search PATH. On failure the pipe is closed before the throw.
std::unique_ptr<TestHttpServer> TestHttpServer::start(const char* const argv[], const std::string& portMarker,
                                                      const std::string& stderrPath) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added, so the write end must
    // become its stdout before the original descriptor is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (!stderrPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    // The parent gives up its write end too; otherwise read() below could not report the end of
    // output when the child exits early.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }

    // Read the child's first output until it names its port.
    std::string out;
    int port = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port == 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{pipeFds[0], POLLIN, 0};
        // Wakes every 100 ms at the latest, so a silent child cannot hold the loop past the
        // deadline.
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        char buf[256];
        ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
        // Searches all the text so far, because the marker or the number may be split between two
        // reads.
        size_t at = out.find(portMarker);
        if (at != std::string::npos) {
            size_t digits = at + portMarker.size();
            size_t end = digits;
            while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end])))
                ++end;
            // A character must follow the digits: output that stops at "port 80" may be the start
            // of "port 8000", so the loop reads on.
            if (end > digits && end < out.size())
                port = std::atoi(out.substr(digits, end - digits).c_str());
        }
    }
    // The child is killed and reaped here, as no object exists yet whose destructor would do it.
    if (port == 0) {
        ::close(pipeFds[0]);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw std::runtime_error("test server did not report its port: " + out);
    }
    // The pipe stays open while the server lives: a write to a closed pipe would end the server.
    return std::unique_ptr<TestHttpServer>(new TestHttpServer(pid, port, pipeFds[0]));
}

std::unique_ptr<TestHttpServer> TestHttpServer::serveDirectory(const fs::path& dir,
                                                               const fs::path& requestLog) {
    // Must stay alive until start() returns, because argv points into it.
    const std::string d = dir.string();
    // "-u" stops Python from holding the port line back in a buffer, and "0" lets the system
    // choose the port.
    const char* argv[] = {MIMBO_PYTHON3, "-u",        "-m",          "http.server", "0",
                          "--bind",      "127.0.0.1", "--directory", d.c_str(),     nullptr};
    // Python's http.server logs requests to stderr, so redirecting stderr to the file makes it the
    // request log.
    auto server = start(argv, " port ", requestLog.string());
    server->requestLog_ = requestLog;
    return server;
}

std::vector<std::string> TestHttpServer::requestedPaths() const {
    std::vector<std::string> paths;
    // A log that cannot be opened gives an empty list, not an error.
    std::ifstream in(requestLog_);
    std::string line;
    while (std::getline(in, line)) {
        // 127.0.0.1 - - [date] "GET /path HTTP/1.1" 200 -
        size_t at = line.find("\"GET ");
        if (at == std::string::npos)
            continue;
        // Skips the five characters of the quote, GET and the space, so the path starts at its
        // slash.
        size_t begin = at + 5;
        size_t end = line.find(' ', begin);
        if (end != std::string::npos)
            paths.push_back(line.substr(begin, end - begin));
    }
    return paths;
}

std::unique_ptr<TestHttpServer> TestHttpServer::silent() {
    const char* argv[] = {MIMBO_PYTHON3, "-u", MIMBO_SILENT_SERVER, nullptr};
    return start(argv, "port ");
}

int TestHttpServer::unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; its number is read back before the close releases
    // it.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The signal comes first because waitpid() blocks until the child is gone; it also reaps the
// child.
TestHttpServer::~TestHttpServer() {
    ::kill(pid_, SIGTERM);
    ::close(outputFd_);
    ::waitpid(pid_, nullptr, 0);
}

std::string TestHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

}  // namespace mimbo_test
