#include "services/DesktopHostBridge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "BuildSettings.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "services/AnalyticsLine.h"

extern char** environ;

namespace {

// The program a name stands for: a name with a '/' as it is, else the first executable of that name
// in PATH. Empty when there is none.
std::string findProgram(const std::string& name) {
    auto executable = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos)
        return executable(name) ? name : std::string();
    const char* env = std::getenv("PATH");
    const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string dir = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        if (executable(candidate))
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// Starts program with its arguments as a grandchild: the child in between exits at once and is
// reaped here, so the opener is no child of ours and needs no thread or wait. Answers errno of a
// failed start (0 when the program runs).
int startDetached(const std::string& program, const char* const argv[]) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        return err;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the parent may have other threads.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(program.c_str(), const_cast<char* const*>(argv), environ);
            const int err = errno;
            [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
            ::_exit(127);
        }
        if (grandchild < 0) {
            const int err = errno;
            [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes when the opener has started (close-on-exec) or carries why it could not.
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

}  // namespace

DesktopHostBridge::DesktopHostBridge(std::string analyticsPath, std::string storeUrl, std::string opener)
    : analyticsPath_(std::move(analyticsPath)),
      storeUrl_(storeUrl.empty() ? build::kStoreUrl : std::move(storeUrl)),
      opener_(opener.empty() ? "xdg-open" : std::move(opener)) {}

const std::string& DesktopHostBridge::getAnalyticsPath() {
    if (analyticsPath_.empty()) {
        analyticsPath_ = engine::FileUtils::getInstance()->getWritablePath() + kAnalyticsFileName;
    }
    return analyticsPath_;
}

void DesktopHostBridge::goRateApp() {
    // The opener gets the address as its one argument, with no shell in between.
    const std::string program = findProgram(opener_);
    const char* argv[] = {opener_.c_str(), storeUrl_.c_str(), nullptr};
    const int rc = program.empty() ? ENOENT : startDetached(program, argv);
    if (rc != 0)
        MLOG_WARN("cannot open the store page with %s: %s", opener_.c_str(), std::strerror(rc));
}

std::optional<std::string> DesktopHostBridge::getGameVersion() {
    return std::string(build::kVersion);
}

void DesktopHostBridge::sendScreenView(const std::string& name) {
    appendLine(AnalyticsLine::screenView(name));
}

void DesktopHostBridge::sendEvent(const std::string& category, const std::string& action,
                                  const std::string& label, std::int64_t value) {
    appendLine(AnalyticsLine::event(category, action, label, value));
}

void DesktopHostBridge::appendLine(const std::string& json) {
    const std::string& path = getAnalyticsPath();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        MLOG_WARN("cannot open analytics file %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    // One write per line, so concurrent writers never interleave inside a line.
    const std::string line = json + "\n";
    ssize_t n = ::write(fd, line.data(), line.size());
    if (n != static_cast<ssize_t>(line.size()))
        MLOG_WARN("cannot write analytics file %s", path.c_str());
    ::close(fd);
}
