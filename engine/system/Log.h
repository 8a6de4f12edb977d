#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

// The engine's log: one printf-style line per call, to standard error. A sink can be installed
// (tests capture lines with LogCapture); lines are always complete, never split.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void writev(const char* format, std::va_list args);

    // Returns the previous sink so that nested captures restore it.
    static Sink setSink(Sink sink);
};

}  // namespace engine

// Short form used throughout the game code.
#define MLOG(...) ::engine::Log::write(__VA_ARGS__)
