#pragma once

#include <memory>
#include <string>

namespace engine {

// An advisory lock on a folder (flock on its file "mimbo.lock"), held while the object lives, so
// that a second game started on the same writable folder does not run beside the first one and
// overwrite its saves. The lock goes with the process, however it ends. Desktop only.
class FolderLock {
public:
    static constexpr const char* kFileName = "mimbo.lock";

    enum class Outcome { Taken, HeldByOther, Unavailable };

    // Outcome Taken: the lock is returned. HeldByOther: another process holds it; `error` names
    // the folder and, when known, that process's number. Unavailable: the lock file cannot be made
    // or locked (a read-only folder), with the reason in `error`.
    static std::unique_ptr<FolderLock> acquire(const std::string& dir, Outcome& outcome, std::string& error);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
