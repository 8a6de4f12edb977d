#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/system/Log.h"

namespace engine {

// Collects log lines while it lives (for tests); restores the previous sink when destroyed.
// Lines are also echoed to standard error when echo is true, so failing tests still show them.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;       // some line contains text
    size_t count(const std::string& text) const;        // lines equal to text
    size_t countAtLeast(Log::Level level) const;        // lines of this level or above
    Log::Level levelOf(const std::string& text) const;  // level of the first line containing text
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<Log::Level> levels_;
    Log::Sink previous_;
};

}  // namespace engine
