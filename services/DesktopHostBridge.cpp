#include "services/DesktopHostBridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "BuildSettings.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

extern char** environ;

namespace {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void putString(rapidjson::Writer<rapidjson::StringBuffer>& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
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
    const char* argv[] = {opener_.c_str(), storeUrl_.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        MLOG("cannot open the store page with %s: %s", opener_.c_str(), std::strerror(rc));
        return;
    }
    // Reap the opener without making the main thread wait for it.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::optional<std::string> DesktopHostBridge::getGameVersion() {
    return std::string(build::kVersion);
}

void DesktopHostBridge::sendScreenView(const std::string& name) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("time");
    w.Int64(nowMs());
    putString(w, "type", "screenview");
    putString(w, "name", name);
    w.EndObject();
    appendLine(buf.GetString());
}

void DesktopHostBridge::sendEvent(const std::string& category, const std::string& action,
                                  const std::string& label, std::int64_t value) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("time");
    w.Int64(nowMs());
    putString(w, "type", "event");
    putString(w, "category", category);
    putString(w, "action", action);
    putString(w, "label", label);
    w.Key("value");
    w.Int64(value);
    w.EndObject();
    appendLine(buf.GetString());
}

void DesktopHostBridge::appendLine(const std::string& json) {
    const std::string& path = getAnalyticsPath();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        MLOG("cannot open analytics file %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    // One write per line, so concurrent writers never interleave inside a line.
    const std::string line = json + "\n";
    ssize_t n = ::write(fd, line.data(), line.size());
    if (n != static_cast<ssize_t>(line.size()))
        MLOG("cannot write analytics file %s", path.c_str());
    ::close(fd);
}
