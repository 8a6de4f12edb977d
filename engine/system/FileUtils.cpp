/*
 * Finds and reads files by name, keeps a writable directory and replaces files as a whole. A
 * lookup joins asset root, search path and file name, and the reads by name go through
 * fullPathForFilename before readWholeFile opens the result. Stored directories end in a slash
 * unless they are empty, so paths are built by plain joining. The static helpers use none of the
 * object's state and take paths as given, without a lookup. Failures to find, open or write come
 * back as empty results or false.
 */
#include "engine/system/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/system/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// An empty string stays empty: a slash added to it would turn "the asset root itself" into the
// root of the file system.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Files under the writable directory are read back by their full path, and a relative path would
// be looked up in the asset search paths instead (and change meaning with the working directory).
std::string absoluteDir(const std::string& dir) {
    // Normalising works on the text alone and does not resolve links: "../data" seen from
    // /home/kid/game becomes /home/kid/data/. If the working directory cannot be found out, the
    // given path is kept.
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    return withSlash(ec ? dir : abs.lexically_normal().string());
}

bool regularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the result must not depend on the working directory.
    if (xdg && *xdg == '/')
        return withSlash(xdg) + "mimbo-kid/";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return withSlash(home) + ".local/share/mimbo-kid/";
    return "/tmp/mimbo-kid/";
}

// fsync of the directory makes the rename itself durable.
void syncDirectory(const std::string& dir) {
    // A target given as a bare file name has an empty parent, which means the working directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    // Created on first use and without a lock, so the first call must not run on two threads at
    // once.
    if (!slot)
        slot.reset(new FileUtils());
    return slot.get();
}

// Pointers obtained from getInstance() earlier are dangling after this; callers must fetch the
// instance again.
void FileUtils::resetForTests() {
    instanceSlot().reset();
}

void FileUtils::setAssetRoot(const std::string& root) {
    assetRoot_ = withSlash(root);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths)
        searchPaths_.push_back(p.empty() ? p : withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = path.empty() ? path : withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty())
        writablePath_ = absoluteDir(defaultWritablePath());
    // Runs on every call, not just the first, so a directory deleted meanwhile is made again. A
    // failure is logged, and the path is returned all the same.
    createDirectories(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = absoluteDir(dir);
    createDirectories(writablePath_);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty())
        return "";
    if (filename.front() == '/')
        return regularFile(filename) ? filename : "";
    auto tryDir = [&](const std::string& dir) -> std::string {
        // With asset root /app/assets/ and search path hd/, the name ui/a.png is tried as
        // /app/assets/hd/ui/a.png; an absolute search path leaves the root out. Only regular files
        // count, so a directory of that name does not end the search.
        std::string base = (!dir.empty() && dir.front() == '/') ? dir : assetRoot_ + dir;
        std::string candidate = base + filename;
        return regularFile(candidate) ? candidate : "";
    };
    for (const auto& dir : searchPaths_) {
        if (auto found = tryDir(dir); !found.empty())
            return found;
    }
    return tryDir("");
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty())
        return {};
    std::vector<std::uint8_t> bytes;
    readWholeFile(path, bytes);
    return bytes;
}

bool FileUtils::readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The size the file says it has is a first guess only: a file may grow while it is read, and
    // some report none.
    struct stat st {};
    const size_t guess = ::fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    // The extra byte leaves room for the read that finds the end: a file of 10000 bytes gets a
    // buffer of 10001, the first read may fill 10000, and the next returns 0 without the buffer
    // being doubled.
    bytes.resize(std::max<size_t>(guess + 1, 4096));
    size_t at = 0;
    for (;;) {
        if (at == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + at, bytes.size() - at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        at += size_t(got);
    }
    ::close(fd);
    // Cuts the size to what was read but keeps the capacity, which is what lets a caller reuse the
    // buffer.
    bytes.resize(at);
    return at > 0;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    fs::path target(path);
    std::string dir = target.parent_path().string();
    if (!dir.empty() && !createDirectories(dir))
        return false;
    // A name of this write's own: two writers of one file (two threads, two games on one folder)
    // must never write into the same temporary, or a rename would publish a mix of both.
    static std::atomic<unsigned> writes{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // A name left over by an earlier process of the same number is passed over.
        tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes.fetch_add(1));
        // O_EXCL makes open fail if the name exists, so a file of another writer is never opened.
        // Only that failure is worth a new name; the loop gives up on others.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        Log::write(Log::Level::Warning, "cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was accepted. With
        // size 0 it is skipped and an empty file is published.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Log::write(Log::Level::Warning, "cannot write %s: %s", tmp.c_str(), std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Closed whether or not the flush worked.
    bool synced = ::fsync(fd) == 0;
    // Kept because close may overwrite errno before the message is built.
    int syncErrno = errno;
    bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        Log::write(Log::Level::Warning, "cannot flush %s: %s", tmp.c_str(),
                   std::strerror(synced ? errno : syncErrno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::write(Log::Level::Warning, "cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The new content is already in place here, so the outcome of this step does not change the
    // result.
    syncDirectory(dir);
    return true;
}

bool FileUtils::createDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The error code decides, not the return value of create_directories, which is also false when
    // the directory already exists.
    if (ec) {
        Log::write(Log::Level::Warning, "cannot create directory %s: %s", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileUtils::isUsableDirectory(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        error = "not a directory";
        return false;
    }
    const std::string probe = withSlash(dir) + ".write-test-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string FileUtils::moveAside(const std::string& path, std::string& error) {
    std::error_code ec;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".damaged-" + std::to_string(n);
        // Counting from 1 keeps earlier copies: if .damaged-1 exists, the file becomes .damaged-2.
        // An error in exists also ends the loop, and the rename then reports its own result.
        if (!fs::exists(aside, ec))
            break;
    }
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return aside;
}

}  // namespace engine
