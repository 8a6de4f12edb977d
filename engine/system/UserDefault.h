#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// The engine's key/value settings store: typed values (bool, int, float, double, string) kept in
// one file in the writable directory ("settings.txt").
//
// Writes go to memory at once and reach the file through a background writer that coalesces them
// and writes within kWriteDelay, so a setter never waits for the disk. Every write replaces the file
// atomically (new file, flushed, renamed over the old one): a crash at any moment leaves the last
// complete file. flush() writes pending changes before it returns; call it when the application is
// paused or sent to the background; the store also flushes when it is destroyed at exit.
//
// A file that cannot be read back whole, or larger than kMaxFileSize, is moved aside (to
// "<file>.damaged-<n>"), logged, and the store starts from defaults.
class UserDefault {
public:
    static constexpr std::chrono::milliseconds kWriteDelay{200};
    // The game's own settings take a few hundred bytes.
    static constexpr std::size_t kMaxFileSize = 256 * 1024;
    // The store's file in the writable directory.
    static constexpr const char* kFileName = "settings.txt";

    static UserDefault* getInstance();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    bool hasKey(const std::string& key) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes pending changes now (on the calling thread); true when the file holds them.
    bool flush();

    // The file of the store: the writable directory's "settings.txt".
    const std::string& getFilePath() const { return path_; }

    // Flushes and drops the store; the next getInstance() reads the file again (tests).
    static void resetForTests();

    // The file's text: a header line, one escaped "key<tab>value" line per entry and an "end <count>"
    // line, so a file cut short is told from a whole one.
    static std::string formatText(const std::map<std::string, std::string>& values);
    // False, with a reason, for any text that formatText did not make whole.
    static bool parseText(const std::string& text, std::map<std::string, std::string>& values,
                          std::string& reason);

private:
    explicit UserDefault(std::string path);

    void load();
    void set(const std::string& key, std::string value);
    // A value changed: the writer is told (written at once where there are no threads).
    void changed();
    bool writeSnapshot();
    void writerLoop();

    const std::string path_;
    mutable std::mutex mutex_;  // guards values_, dirty_, stop_
    std::condition_variable wake_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
    bool stop_ = false;
    std::mutex writeMutex_;  // one file write at a time, snapshots written in the order taken
    std::thread writer_;
};

}  // namespace engine
