/*
 * Keeps pixel buffers as single files, each a 64-byte header followed by raw RGBA bytes, and finds
 * them again by rebuilding from a key the file name and header it should have. Writing and opening
 * share that derivation, so both sides must change together. Opening leaves the descriptor at the
 * first pixel byte: holds stops there, while read goes on to load and check the pixels. Size
 * probing stands apart from the entries and only parses PNG and JPEG headers.
 */
#include "engine/render/PictureDiskCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/system/FileUtils.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'M', 'I', 'M', 'B', 'O', 'P', 'X', '\n'};
// Part of the header comparison in openEntry, so a new number turns every entry written under
// another one into a miss.
constexpr std::uint32_t kVersion = 1;

// Written and compared as raw memory: field order, field widths and the machine's byte order are
// the file format.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t sourceWidth;
    std::uint32_t sourceHeight;
    std::uint32_t rows;  // the kept rows' top and the full height (16 bits each); 0: every row
    std::uint64_t contentSize;
    std::uint64_t contentHash;
    std::uint64_t sourceHash;  // of the source's path
    std::uint64_t pixelsHash;
};
// 8 + 6 × 4 + 4 × 8 = 64, so there is no padding whose stray bytes could upset the memcmp in
// openEntry.
static_assert(sizeof(Header) == 64);

// Each step can be undone (a xor with a shifted copy, a product with an odd number), so two
// different inputs never give the same result.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Hashes the path's text, not the file: two spellings of one path give separate entries.
std::uint64_t pathHash(const std::string& path) {
    return PictureDiskCache::hash(reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
}

Header headerFor(const PictureDiskCache::Key& key) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.width = std::uint32_t(key.width);
    h.height = std::uint32_t(key.height);
    h.sourceWidth = std::uint32_t(key.sourceWidth);
    h.sourceHeight = std::uint32_t(key.sourceHeight);
    // Top 100 of full height 1080 gives 100 + 1080 × 65536 = 70778980. validKey holds both values
    // to 16 bits, so they cannot run into each other.
    h.rows = std::uint32_t(key.top) | std::uint32_t(key.fullHeight) << 16;
    h.contentSize = key.contentSize;
    h.contentHash = key.contentHash;
    h.sourceHash = pathHash(key.source);
    return h;
}

// The rows are either all kept (0 and 0) or a true part: with height 600 and fullHeight 1080, top
// may be 0 to 480. A fullHeight equal to height is refused. Kept sizes may not exceed the
// source's.
bool validKey(const PictureDiskCache::Key& key) {
    const bool allRows = key.top == 0 && key.fullHeight == 0;
    const bool someRows = key.top >= 0 && key.fullHeight > key.height &&
                          key.top + key.height <= key.fullHeight && key.fullHeight <= 0xffff &&
                          key.sourceHeight >= key.fullHeight;
    return !key.source.empty() && key.width > 0 && key.height > 0 && key.sourceWidth >= key.width &&
           key.sourceHeight >= key.height && (allRows || someRows);
}

// Reads or writes all of n bytes; false on any shortfall.
bool readAll(int fd, void* to, size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        // Zero means the file ended early. A short count is no failure; the loop asks for the
        // rest.
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool writeAll(int fd, const void* from, size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put <= 0)
            return false;
        p += put;
        n -= size_t(put);
    }
    return true;
}

int bigEndian16(const std::uint8_t* p) {
    return int(p[0]) << 8 | int(p[1]);
}

}  // namespace

// entryPath appends the file name directly, hence the closing slash. An empty directory stays
// empty, as enabled() tests for that.
PictureDiskCache::PictureDiskCache(std::string directory) : directory_(std::move(directory)) {
    if (!directory_.empty() && directory_.back() != '/')
        directory_ += '/';
}

std::uint64_t PictureDiskCache::hash(const std::uint8_t* bytes, size_t size, std::uint64_t seed) {
    // Eight bytes a step; the closing mix spreads every input bit over the result.
    std::uint64_t h = seed ^ (0x9e3779b97f4a7c15ull * (size + 1));
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes, lowest first: 11 bytes leave 3, at shifts 0, 8 and 16. Zero bytes add
    // nothing here, but the size in the starting value still tells such inputs apart.
    std::uint64_t tail = 0;
    for (size_t k = 0; i + k < size; ++k)
        tail |= std::uint64_t(bytes[i + k]) << (8 * k);
    return mix(h ^ tail);
}

bool PictureDiskCache::probeSize(const std::uint8_t* b, size_t size, int& width, int& height) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature in bytes 0 to 7, chunk length in 8 to 11, the chunk's name at 12, width at 16 and
    // height at 20: hence at least 24 bytes.
    if (size >= 24 && std::memcmp(b, png, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
        const auto be32 = [](const std::uint8_t* p) {
            return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        };
        const std::uint32_t w = be32(b + 16), h = be32(b + 20);
        if (w == 0 || h == 0 || w > 0x7fff || h > 0x7fff)
            return false;
        width = int(w);
        height = int(h);
        return true;
    }
    if (size < 4 || b[0] != 0xff || b[1] != 0xd8)
        return false;
    // JPEG: segments up to the frame header, which holds the size.
    size_t at = 2;
    while (at + 4 <= size) {
        if (b[at] != 0xff)
            return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        const size_t length = size_t(bigEndian16(b + at + 2));
        // C4, C8 and CC lie in the frame headers' range but mark other segments, so their bytes
        // must not be read as a size.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (at + 9 > size)
                return false;
            // Past the marker (2 bytes), the length (2) and the sample precision (1) come height,
            // then width.
            height = bigEndian16(b + at + 5);
            width = bigEndian16(b + at + 7);
            return width > 0 && height > 0;
        }
        // The length counts its own two bytes, so a smaller one is malformed. From 2, a length of
        // 16 leads to the next marker at 20.
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

bool PictureDiskCache::probeFileSize(const std::string& path, int& width, int& height) {
    // A PNG tells its size in its first 24 bytes; a JPEG's frame header usually comes within a few kB.
    std::uint8_t head[4096];
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One read is enough: if it ends before the frame header, the probe just answers false.
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got > 0 && probeSize(head, size_t(got), width, height);
}

std::string PictureDiskCache::defaultDirectory() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative value is passed over and HOME tried instead.
    if (xdg && *xdg == '/')
        return std::string(xdg) + (std::string(xdg).back() == '/' ? "" : "/") + "mimbo-kid/";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + (std::string(home).back() == '/' ? "" : "/") + ".cache/mimbo-kid/";
    return "";
}

std::string PictureDiskCache::entryPath(const Key& key) const {
    // One entry per file and size: a changed file's entry is found stale and replaced in place.
    std::uint64_t h = pathHash(key.source);
    const std::uint32_t sizes[4] = {std::uint32_t(key.width), std::uint32_t(key.height),
                                    std::uint32_t(key.sourceWidth), std::uint32_t(key.sourceHeight)};
    // Each hash seeds the next, so the name depends on path, sizes and, for a part, its rows.
    h = hash(reinterpret_cast<const std::uint8_t*>(sizes), sizeof sizes, h);
    if (key.fullHeight != 0) {
        const std::uint32_t rows[2] = {std::uint32_t(key.top), std::uint32_t(key.fullHeight)};
        h = hash(reinterpret_cast<const std::uint8_t*>(rows), sizeof rows, h);
    }
    char name[40];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.px", static_cast<unsigned long long>(h), key.width,
                  key.height);
    return directory_ + name;
}

int PictureDiskCache::openEntry(const Key& key, std::uint64_t& pixelsHash) const {
    if (!enabled() || !validKey(key))
        return -1;
    const int fd = ::open(entryPath(key).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const size_t bytes = size_t(key.width) * size_t(key.height) * 4;
    struct stat st {};
    Header h{};
    // The length must match exactly: 100 × 50 pixels need 64 + 20000 = 20064 bytes. A cut-off file
    // is turned away before its header is read.
    bool ok =
        ::fstat(fd, &st) == 0 && size_t(st.st_size) == sizeof(Header) + bytes && readAll(fd, &h, sizeof h);
    if (ok) {
        Header want = headerFor(key);
        want.pixelsHash = h.pixelsHash;  // the one field the key cannot tell
        // Comparing the whole header also covers contentSize and contentHash, which the file name
        // leaves out; this is where a changed source shows.
        ok = std::memcmp(&h, &want, sizeof h) == 0;
    }
    if (!ok) {
        ::close(fd);
        return -1;
    }
    pixelsHash = h.pixelsHash;
    // The caller now owns the descriptor and must close it.
    return fd;
}

bool PictureDiskCache::holds(const Key& key) const {
    std::uint64_t pixelsHash = 0;
    const int fd = openEntry(key, pixelsHash);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

bool PictureDiskCache::read(const Key& key, std::vector<std::uint8_t>& rgba) const {
    // Cleared first, so the early return also leaves the buffer empty.
    rgba.clear();
    std::uint64_t pixelsHash = 0;
    const int fd = openEntry(key, pixelsHash);
    if (fd < 0)
        return false;
    const size_t bytes = size_t(key.width) * size_t(key.height) * 4;
    rgba.resize(bytes);
    const bool ok = readAll(fd, rgba.data(), bytes) && hash(rgba.data(), bytes) == pixelsHash;
    ::close(fd);
    if (!ok)
        rgba.clear();
    return ok;
}

bool PictureDiskCache::write(const Key& key, const std::vector<std::uint8_t>& rgba) const {
    if (!enabled() || !validKey(key) || rgba.size() != size_t(key.width) * size_t(key.height) * 4)
        return false;
    if (!FileUtils::createDirectories(directory_))
        return false;
    Header h = headerFor(key);
    // Must be set before the header goes out, as read compares the pixels with it.
    h.pixelsHash = hash(rgba.data(), rgba.size());
    const std::string path = entryPath(key);
    // Unique among the processes and threads writing at once.
    static std::atomic<unsigned> serial{0};
    const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++serial);
    // O_EXCL makes a leftover file of the same name a failure instead of writing into it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, &h, sizeof h) && writeAll(fd, rgba.data(), rgba.size());
    // close stands first so that it runs even after a failed write; its own error counts too, as
    // some write errors only appear there.
    ok = ::close(fd) == 0 && ok;
    // The temporary file lies in the same folder, so the rename replaces an older entry in one
    // step.
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

}  // namespace engine
