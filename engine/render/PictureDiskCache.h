#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decoded pictures kept on disk at the size they are shown, so a later start reads pixels ready to
// upload instead of decoding and shrinking the file again. An entry is named by its source file
// and its pixel sizes, and holds the source's content hash and a checksum of its pixels: an entry
// that is missing, stale (the file changed) or damaged (short, foreign, wrong size, bad checksum)
// is not used, and the picture is decoded and written anew. Safe on any thread; every failure
// (no folder, read-only folder, full disk) only means no entry.
class PictureDiskCache {
public:
    // What an entry is for. sourceWidth × sourceHeight is the file's own size, width × height the
    // pixels kept.
    struct Key {
        std::string source;  // the file's absolute path
        std::uint64_t contentHash = 0;
        std::uint64_t contentSize = 0;
        int sourceWidth = 0;
        int sourceHeight = 0;
        int width = 0;
        int height = 0;
        // Rows top .. top + height of the picture at width × fullHeight are kept; 0 and 0: all
        // rows (an entry of every row keeps the name and header it always had).
        int top = 0;
        int fullHeight = 0;
    };

    // directory: where the entries go, created when first written; empty: no cache at all.
    explicit PictureDiskCache(std::string directory);

    bool enabled() const { return !directory_.empty(); }
    const std::string& directory() const { return directory_; }
    // The entry's file (whether it exists or not).
    std::string entryPath(const Key& key) const;
    // The entry's width × height × 4 RGBA bytes; false (rgba left empty) when there is no sound
    // entry for key.
    bool read(const Key& key, std::vector<std::uint8_t>& rgba) const;
    // Whether an entry for key is there with the right header and length, its pixels unread (so
    // unchecked: read still tells whether they are sound).
    bool holds(const Key& key) const;
    // Writes the entry under a temporary name of its own and renames it into place, so a reader
    // never sees half an entry and two writers never share a file. False when it could not.
    bool write(const Key& key, const std::vector<std::uint8_t>& rgba) const;

    // A fast 64-bit hash (not a cryptographic one: it tells damage and change, not tampering).
    static std::uint64_t hash(const std::uint8_t* bytes, size_t size, std::uint64_t seed = 0);
    // The pixel size of a PNG or JPEG from its header, without decoding it; false for anything else.
    static bool probeSize(const std::uint8_t* bytes, size_t size, int& width, int& height);
    // The same from the head of a file (an absolute path); false when it cannot be read or told.
    static bool probeFileSize(const std::string& path, int& width, int& height);
    // $XDG_CACHE_HOME/mimbo-kid/ (or ~/.cache/mimbo-kid/); empty when neither is known.
    static std::string defaultDirectory();

private:
    // The entry's file opened and read past a header that matches key (its pixels' checksum
    // answered), or -1.
    int openEntry(const Key& key, std::uint64_t& pixelsHash) const;
    std::string directory_;
};

}  // namespace engine
