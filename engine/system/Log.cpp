#include "engine/system/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
// Held by shared pointer so a line can call the sink after the lock is let go, even while another
// thread replaces it.
std::shared_ptr<Log::Sink>& currentSink() {
    static std::shared_ptr<Log::Sink> sink;
    return sink;
}
thread_local bool insideSink = false;

Log::Level levelFromEnvironment() {
    const char* v = std::getenv("MIMBO_LOG_LEVEL");
    if (!v)
        return Log::Level::Info;
    for (int l = 0; l <= 3; ++l)
        if (std::strcmp(v, Log::levelName(static_cast<Log::Level>(l))) == 0)
            return static_cast<Log::Level>(l);
    return Log::Level::Info;
}
std::atomic<int>& stderrLevelValue() {
    static std::atomic<int> level{static_cast<int>(levelFromEnvironment())};
    return level;
}

void toStderr(Log::Level level, const std::string& line) {
    if (static_cast<int>(level) < stderrLevelValue().load(std::memory_order_relaxed))
        return;
    const char* prefix = level == Log::Level::Error     ? "error: "
                         : level == Log::Level::Warning ? "warning: "
                                                        : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}
}  // namespace

void Log::write(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    writev(Level::Info, format, args);
    va_end(args);
}

void Log::write(Level level, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    writev(level, format, args);
    va_end(args);
}

void Log::writev(Level level, const char* format, std::va_list args) {
    std::va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    std::string line(buf.data(), static_cast<size_t>(n));

    std::shared_ptr<Sink> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        sink = currentSink();
    }
    if (sink && *sink && !insideSink) {
        insideSink = true;
        (*sink)(level, line);
        insideSink = false;
        return;
    }
    toStderr(level, line);
}

Log::Sink Log::setSink(Sink sink) {
    auto next = sink ? std::make_shared<Sink>(std::move(sink)) : nullptr;
    std::shared_ptr<Sink> old;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        old = std::exchange(currentSink(), std::move(next));
    }
    // The old sink may belong to an object that goes away once this returns (a LogCapture), so
    // wait for lines that other threads are still handing to it. A sink that replaces itself would
    // wait for its own call: it is the one case not waited for.
    if (!insideSink)
        while (old && old.use_count() > 1)
            std::this_thread::yield();
    return old ? *old : Sink{};
}

void Log::setStderrLevel(Level level) {
    stderrLevelValue().store(static_cast<int>(level), std::memory_order_relaxed);
}

Log::Level Log::stderrLevel() {
    return static_cast<Level>(stderrLevelValue().load(std::memory_order_relaxed));
}

const char* Log::levelName(Level level) {
    switch (level) {
        case Level::Trace:
            return "trace";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

}  // namespace engine
