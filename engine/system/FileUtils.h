#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// File access of the engine: an asset root with ordered search paths (relative to the root, or
// absolute), a writable directory, whole-file reads and crash-safe whole-file writes.
class FileUtils {
public:
    static FileUtils* getInstance();

    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return assetRoot_; }

    // Search paths are tried in order; "" (the asset root itself) is always tried last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Writable directory, absolute and ending in '/' (a relative one is taken from the working
    // directory). Default: $XDG_DATA_HOME/mimbo-kid/ (or ~/.local/share/mimbo-kid/); created on
    // first use.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // An absolute path is returned as it is when the file exists. A relative name is looked up in
    // the search paths; "" when found nowhere.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Whole-file reads by name (looked up as above) or path; empty when missing or unreadable.
    std::vector<std::uint8_t> getDataFromFile(const std::string& filename) const;
    // The whole file at an absolute path into bytes, whose storage is reused (a worker reading file
    // after file keeps one buffer); false, bytes empty, when it cannot be read or holds nothing.
    static bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
    std::string getStringFromFile(const std::string& filename) const;

    // Writes a new file beside the target (a temporary name of this write's own, so writers of one
    // file at once never mix), flushes it to disk and renames it over the target, so a crash or a
    // second writer leaves one whole content, never a mix. False (and one log line) on error.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    static bool writeFileAtomically(const std::string& path, const std::string& text) {
        return writeFileAtomically(path, text.data(), text.size());
    }

    static bool createDirectories(const std::string& dir);
    // Whether files can be made in dir, creating it first when missing (a file is made and removed
    // to find out: a read-only mount or a kernel folder says no only then). False with the reason
    // in `error`; logs nothing.
    static bool isUsableDirectory(const std::string& dir, std::string& error);

    // Renames a damaged file to the first free "<path>.damaged-<n>", keeping it for inspection.
    // Answers the new path, or an empty one with the reason in `error`.
    static std::string moveAside(const std::string& path, std::string& error);

    // Back to the start-up state (for tests that need a second life in one process).
    static void resetForTests();

private:
    FileUtils() = default;

    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
