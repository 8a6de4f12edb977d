/*
 * Records log lines by installing a sink for the object's lifetime and putting the former sink
 * back at the end. Lines and levels sit in two parallel vectors under one mutex, since lines may
 * arrive on one thread while another asks about them.
 */
#include "engine/system/LogCapture.h"

#include <algorithm>
#include <cstdio>

namespace engine {

LogCapture::LogCapture(bool echo) {
    previous_ = Log::setSink([this, echo](Log::Level level, const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
            levels_.push_back(level);
        }
        // Printed after the mutex is released. The standard error level is not consulted, so trace
        // lines are echoed too.
        if (echo)
            std::fprintf(stderr, "%s%s%s\n", level >= Log::Level::Warning ? Log::levelName(level) : "",
                         level >= Log::Level::Warning ? ": " : "", line.c_str());
    });
}

// Nested captures must end in reverse order, or the wrong sink is put back.
LogCapture::~LogCapture() {
    Log::setSink(std::move(previous_));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Counts lines equal to the whole text, while contains() accepts a part of a line.
size_t LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), text));
}

size_t LogCapture::countAtLeast(Log::Level level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(
        std::count_if(levels_.begin(), levels_.end(), [&](Log::Level l) { return l >= level; }));
}

// The first line containing the text decides; Trace also stands for no match.
Log::Level LogCapture::levelOf(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].find(text) != std::string::npos)
            return levels_[i];
    return Log::Level::Trace;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    levels_.clear();
}

}  // namespace engine
