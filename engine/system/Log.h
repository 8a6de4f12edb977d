#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

// The engine's log: one printf-style line per call, to standard error. A sink can be installed
// (tests capture lines with LogCapture); lines are always complete, never split. The sink is
// called without any lock held, so a sink may itself log (such a nested line goes to standard
// error, never back into the sink).
class Log {
public:
    // Failures stand out from the trace of normal work: on standard error, warning and error
    // lines carry a "warning: " or "error: " prefix; a sink gets the bare text and the level.
    enum class Level { Trace = 0, Info = 1, Warning = 2, Error = 3 };
    using Sink = std::function<void(Level level, const std::string& line)>;

    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void writev(Level level, const char* format, std::va_list args);

    // Returns the previous sink so that nested captures restore it.
    static Sink setSink(Sink sink);

    // Lines below this level are not written to standard error (a sink still gets every line).
    // Default: Info, or the MIMBO_LOG_LEVEL environment variable (trace, info, warning, error).
    static void setStderrLevel(Level level);
    static Level stderrLevel();

    static const char* levelName(Level level);
};

}  // namespace engine

// Short forms used throughout the game code. MLOG is an info line.
#define MLOG(...) ::engine::Log::write(::engine::Log::Level::Info, __VA_ARGS__)
#define MLOG_TRACE(...) ::engine::Log::write(::engine::Log::Level::Trace, __VA_ARGS__)
#define MLOG_WARN(...) ::engine::Log::write(::engine::Log::Level::Warning, __VA_ARGS__)
#define MLOG_ERROR(...) ::engine::Log::write(::engine::Log::Level::Error, __VA_ARGS__)
