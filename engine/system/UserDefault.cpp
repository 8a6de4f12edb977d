/*
 * Keeps settings as strings in a sorted map and converts numbers and bools on the way in and out.
 * A change is made under mutex_, marks the store dirty and calls changed(), which wakes the writer
 * thread or, in the browser build, writes at once. The writer and flush() both go through
 * writeSnapshot(), which turns the map into text under the lock and does the disk work outside it.
 * At start load() accepts only a file that parseText() finds whole; otherwise the map stays empty.
 * Where both mutexes are held, writeMutex_ is taken before mutex_.
 */
#include "engine/system/UserDefault.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// First line of the file, compared exactly by parseText(): changing this text makes existing files
// count as damaged.
constexpr const char* kHeader = "mimbo-settings 1";
// After a failed write the writer waits this long before it tries again, so a full disk does not
// fill the log.
constexpr std::chrono::seconds kRetryDelay{5};

std::unique_ptr<UserDefault>& instanceSlot() {
    // The log must outlive the store, whose last flush at exit may log: make its statics first.
    static const bool logFirst = (Log::setSink(Log::setSink(nullptr)), true);
    (void)logFirst;
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// Leaves no raw tab or newline in a key or value, so those in the file can only be separators. The
// backslash is doubled to keep a literal backslash followed by n distinct from an escaped newline.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Inverse of escape(). Fails on a backslash at the end or before an unknown letter; out then holds
// the part decoded so far, so callers must check the result.
bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

// Entries come out in key order, as std::map iterates, so equal maps give identical text. A single
// entry gives three lines, the last being "end 1".
std::string UserDefault::formatText(const std::map<std::string, std::string>& values) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values)
        out += escape(key) + "\t" + escape(value) + "\n";
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

bool UserDefault::parseText(const std::string& text, std::map<std::string, std::string>& values,
                            std::string& reason) {
    values.clear();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            reason = "last line not complete";
            return false;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    if (lines.empty() || lines.front() != kHeader) {
        reason = "no header";
        return false;
    }
    if (lines.size() < 2 || lines.back().rfind("end ", 0) != 0) {
        reason = "no end line";
        return false;
    }
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        size_t tab = line.find('\t');
        std::string key, value;
        if (tab == std::string::npos || !unescape(line.substr(0, tab), key) ||
            !unescape(line.substr(tab + 1), value)) {
            reason = "bad entry on line " + std::to_string(i + 1);
            return false;
        }
        values[key] = std::move(value);
    }
    const std::string count = lines.back().substr(4);
    // The 2 are the header and the end line: a file of 5 lines must say "end 3" and yield 3
    // entries. A repeated key overwrites the earlier one, leaves the map smaller than the line
    // count and is refused here.
    if (count != std::to_string(lines.size() - 2) || values.size() != lines.size() - 2) {
        reason = "entry count does not match";
        return false;
    }
    return true;
}

namespace {
template <typename T>
bool parseNumber(const std::string& text, T& value) {
    const char* first = text.data();
    const char* last = first + text.size();
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no floating-point from_chars: strtod, held to what
    // from_chars takes (no leading space or '+', no hexadecimal).
    if constexpr (std::is_floating_point_v<T>) {
        if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+' ||
            text.find_first_of("xX") != std::string::npos)
            return false;
        char* end = nullptr;
        errno = 0;
        const T parsed = std::is_same_v<T, float> ? T(std::strtof(first, &end)) : T(std::strtod(first, &end));
        if (end != last || errno == ERANGE)
            return false;
        value = parsed;
        return true;
    } else
#endif
    {
        auto [end, ec] = std::from_chars(first, last, value);
        return ec == std::errc() && end == last && first != last;
    }
}

template <typename T>
std::string formatNumber(T value) {
    char buffer[64];
#ifdef __EMSCRIPTEN__
    // No floating-point to_chars there either: the shortest %g text that reads back the same.
    if constexpr (std::is_floating_point_v<T>) {
        for (int digits = 1; digits <= 17; ++digits) {
            // For 0.1f one digit gives 0.1, which reads back equal as a float, so the loop stops
            // at once; 17 digits are enough for any finite double.
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
            T back = 0;
            if (parseNumber(std::string(buffer), back) && back == value)
                break;
        }
        return buffer;
    } else
#endif
    {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return ec == std::errc() ? std::string(buffer, end) : std::string("0");
    }
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName));
    return slot.get();
}

void UserDefault::resetForTests() {
    instanceSlot().reset();
}

// Loads before the thread starts, so load() can fill values_ without the lock.
UserDefault::UserDefault(std::string path) : path_(std::move(path)) {
    load();
#ifndef __EMSCRIPTEN__
    writer_ = std::thread([this] { writerLoop(); });
#endif
}

// The writer is stopped and joined first. It leaves without writing what is pending, so the final
// flush() does that on this thread.
UserDefault::~UserDefault() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable())
        writer_.join();
    flush();
}

void UserDefault::load() {
    std::error_code ec;
    if (!fs::exists(path_, ec))
        return;
    std::map<std::string, std::string> values;
    std::string reason;
    // A file far beyond what the game writes is not read at all (it would cost its size in memory
    // and time at every start).
    const std::uintmax_t size = fs::file_size(path_, ec);
    if (!ec && size > kMaxFileSize) {
        reason = std::to_string(size) + " bytes, more than " + std::to_string(kMaxFileSize);
    } else if (parseText(FileUtils::getInstance()->getStringFromFile(path_), values, reason)) {
        values_ = std::move(values);
        return;
    }
    std::string error;
    const std::string aside = FileUtils::moveAside(path_, error);
    if (aside.empty()) {
        Log::write(Log::Level::Warning,
                   "settings file %s is damaged (%s) and cannot be moved aside (%s); starting from defaults",
                   path_.c_str(), reason.c_str(), error.c_str());
    } else {
        Log::write(Log::Level::Warning,
                   "settings file %s is damaged (%s); moved it to %s, starting from defaults", path_.c_str(),
                   reason.c_str(), aside.c_str());
    }
}

// Writes changes in batches until stopped. The wait after a first change ends early only for
// stop_, and later changes do not extend it: those made at 0 and 150 ms are written together at
// about 200 ms.
void UserDefault::writerLoop() {
    std::unique_lock lock(mutex_);
    auto delay = std::chrono::milliseconds(kWriteDelay);
    for (;;) {
        // After a failed write dirty_ is true again, so this returns at once and the wait below,
        // now 5 seconds, paces the retry.
        wake_.wait(lock, [this] { return dirty_ || stop_; });
        if (stop_)
            return;
        // Let further changes gather before writing them together.
        wake_.wait_for(lock, delay, [this] { return stop_; });
        if (stop_)
            return;
        // writeSnapshot() locks mutex_ itself, and setters must not wait for the disk.
        lock.unlock();
        bool ok = writeSnapshot();
        lock.lock();
        delay = ok ? std::chrono::milliseconds(kWriteDelay) : std::chrono::milliseconds(kRetryDelay);
    }
}

// Holding writeMutex_ from snapshot to finished write keeps an older text from replacing a newer
// one. It also makes flush() wait for a write already under way.
bool UserDefault::writeSnapshot() {
    std::lock_guard writeLock(writeMutex_);
    std::string text;
    {
        std::lock_guard lock(mutex_);
        if (!dirty_)
            return true;
        text = formatText(values_);
        // Cleared before the write, not after: a set() during the disk work marks it again, and
        // that change goes into the next write.
        dirty_ = false;
    }
    if (FileUtils::writeFileAtomically(path_, text))
        return true;
    std::lock_guard lock(mutex_);
    // The writer or the next flush() then tries again, with the values of that time.
    dirty_ = true;
    return false;
}

bool UserDefault::flush() {
    return writeSnapshot();
}

void UserDefault::set(const std::string& key, std::string value) {
    {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it != values_.end() && it->second == value)
            return;
        values_[key] = std::move(value);
        dirty_ = true;
    }
    // Called after mutex_ is released: in the browser build this flushes, which locks mutex_
    // again, and std::mutex is not recursive.
    changed();
}

bool UserDefault::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

// Besides the words setBoolForKey() writes, 1 and 0 count, so a value stored as an integer also
// reads as a bool. Other text, such as yes, gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::string text = getStringForKey(key, "");
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    int value = 0;
    return parseNumber(getStringForKey(key, ""), value) ? value : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    float value = 0;
    return parseNumber(getStringForKey(key, ""), value) ? value : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    double value = 0;
    return parseNumber(getStringForKey(key, ""), value) ? value : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, formatNumber(value));
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, formatNumber(value));
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, formatNumber(value));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

// Removing an absent key marks nothing dirty and triggers no write.
void UserDefault::deleteValueForKey(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) == 0)
            return;
        dirty_ = true;
    }
    changed();
}

void UserDefault::changed() {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; its files are in memory (saved to the browser's storage
    // after the frame), so writing at once costs no disk time.
    flush();
#else
    wake_.notify_all();
#endif
}

}  // namespace engine
