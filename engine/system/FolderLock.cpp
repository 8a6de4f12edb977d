/*
 * Takes an exclusive lock on a file in the folder without waiting, and ties it to the returned
 * object through the open descriptor. A lock held elsewhere is told apart from other failures by
 * errno, and the file's text serves the error message only.
 */
#include "engine/system/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

std::unique_ptr<FolderLock> FolderLock::acquire(const std::string& dir, Outcome& outcome,
                                                std::string& error) {
    std::string folder = dir;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string path = folder + kFileName;
    // Opened without O_TRUNC, since the file may carry the holder's number, read below. O_CLOEXEC
    // keeps a program started by exec from inheriting the descriptor and with it the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::Unavailable;
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because the calls below may change errno.
        const int why = errno;
        if (why == EWOULDBLOCK) {
            // The holder wrote its process number into the file.
            char text[32] = {};
            // Reading one byte less than the buffer keeps the final zero that strtol needs.
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
            outcome = Outcome::HeldByOther;
            error = "another game" + (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                    " is running on " + folder;
        } else {
            outcome = Outcome::Unavailable;
            error = "cannot lock " + path + ": " + std::strerror(why);
        }
        ::close(fd);
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The number is only for a second game's message; the lock holds without it.
    const bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    (void)noted;
    outcome = Outcome::Taken;
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
    ::close(fd_);  // releases the lock
}

}  // namespace engine
