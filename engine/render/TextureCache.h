#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/ImagePrefetcher.h"
#include "engine/render/Texture2D.h"
#include "engine/system/RefPtr.h"

namespace engine {

// Decoded pictures by key. addImage keys a picture by the name it was asked for (looked up
// through FileUtils' search paths); addImageFromMemory by the caller's key. Works in a process
// without a window.
class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture for path, else decodes the file; null (and one log line) when the file
    // is missing or not an image.
    RefPtr<Texture2D> addImage(const std::string& path) { return addImage(path, false); }
    // Decodes bytes (PNG or JPEG) and stores the texture under key, replacing an earlier one;
    // null (and one log line) when the bytes are not an image.
    RefPtr<Texture2D> addImageFromMemory(const std::string& key, const std::uint8_t* bytes, size_t size);
    RefPtr<Texture2D> addImageFromMemory(const std::string& key, const std::vector<std::uint8_t>& bytes) {
        return addImageFromMemory(key, bytes.data(), bytes.size());
    }
    // Stores an existing texture under key.
    void addTexture(const std::string& key, RefPtr<Texture2D> texture);

    // What a sprite shows in place of a missing picture: a magenta and black checker of 64 × 64
    // pixels (squares of 8), made once.
    RefPtr<Texture2D> getPlaceholderTexture();

    // Cached texture only (no file access); null when absent.
    RefPtr<Texture2D> getTextureForKey(const std::string& key) const;
    bool hasTexture(const std::string& key) const { return textures_.count(key) != 0; }
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops every picture read from a file, or made anew on demand, that nothing but the cache
    // holds (the director does when a scene has been replaced); answers how many went. Other
    // pictures given from memory stay.
    size_t removeUnusedTextures();
    // A picture made in memory that its maker makes again when it is next asked for (a tile's face
    // at one size): it goes with the unused pictures instead of staying for the whole run.
    void addRemadeTexture(const std::string& key, RefPtr<Texture2D> texture);
    // Drops only those of them nothing but the cache holds (a finished board's faces, while the
    // screen that showed them stays); answers how many went.
    size_t removeUnusedRemadeTextures();
    size_t size() const { return textures_.size(); }

    // These pictures stay cached when no screen uses them (pictures a rare moment needs at once).
    void keep(const std::vector<std::string>& paths) { kept_.insert(paths.begin(), paths.end()); }

    // Starts decoding these pictures (names as addImage takes them, looked up now) on worker
    // threads, behind any still waiting; addImage then takes each from there, waiting for it if
    // it is not ready yet. Pictures cached or asked for already are left out.
    void prefetch(const std::vector<std::string>& paths) { prefetch(paths, nullptr); }
    // The same for pictures never shown larger than shown says: each is shrunk on the worker to
    // the pixels it is shown at (never fewer), which costs the rasteriser less at every frame.
    void prefetch(const std::vector<std::string>& paths, ImagePrefetcher::ShownSize shown,
                  ImagePrefetcher::Unwrap unwrap = nullptr) {
        request(paths, {.shown = std::move(shown), .unwrap = std::move(unwrap)});
    }
    // The same for pictures of which only some rows can ever be seen (a background taller than the
    // screen): only those are kept, and a sprite draws the part it has pixels for.
    void prefetchRows(const std::vector<std::string>& paths, ImagePrefetcher::ShownSize shown,
                      ImagePrefetcher::SeenRows seen) {
        request(paths, {.shown = std::move(shown), .seen = std::move(seen)});
    }
    // The same for pictures that are mostly fully transparent (a few sparkles over nothing): each
    // keeps only the cells of it that hold a visible pixel (when that saves a good part of them),
    // split where it is decoded (on a worker, where there are), and a sprite of it draws only those.
    void prefetchSparse(const std::vector<std::string>& paths, ImagePrefetcher::ShownSize shown) {
        request(paths, {.shown = std::move(shown), .sparse = true});
    }
    // addImage for such a picture: one decoded here (not asked for ahead) is split here.
    RefPtr<Texture2D> addSparseImage(const std::string& path) { return addImage(path, true); }
    // The same for pictures not wanted soon: where the disk cache holds one soundly, it waits
    // there instead of in memory, and addImage reads it back from there (raw pixels, no decode).
    void prefetchToDisk(const std::vector<std::string>& paths, ImagePrefetcher::ShownSize shown,
                        ImagePrefetcher::SeenRows seen = nullptr) {
        request(paths, {.shown = std::move(shown), .waitOnDisk = true, .seen = std::move(seen)});
    }
    // Every picture decoded and waiting whose disk-cache entry is sound lets go of its pixels (the
    // first screen is up: what waits now is not wanted soon); answers how many did.
    size_t moveWaitingToDisk() { return prefetcher_ ? prefetcher_->moveWaitingToDisk() : 0; }
    // A kept picture not wanted for a while (the map's background during a level): it goes at the
    // next scene change that leaves it unused, and waits in the disk cache meanwhile, so the next
    // addImage reads it back (no decode); it stays kept. False (nothing changes) without a disk
    // cache or workers, where coming back would mean decoding it in a frame.
    bool parkOnDisk(const std::string& path, ImagePrefetcher::ShownSize shown,
                    ImagePrefetcher::SeenRows seen = nullptr);
    // The picture of key asked for ahead, taken (waiting for it if need be) and cached as a
    // texture; null when it was not asked for or could not be decoded.
    RefPtr<Texture2D> addPrefetchedImage(const std::string& key);
    // A picture asked for ahead and not yet taken: decoded and waiting (ready) or still to come.
    bool isPrefetched(const std::string& path) const { return prefetcher_ && prefetcher_->has(path); }
    bool isPrefetchReady(const std::string& path) const { return prefetcher_ && prefetcher_->isReady(path); }
    // Whether prefetches decode on worker threads (the default where there are threads); without,
    // nothing is decoded before decodeAheadStep or addImage asks. Drops what was asked for so far.
    void usePrefetchWorkers(bool workers);
    bool hasPrefetchWorkers() const { return prefetchWorkers_; }
    // Decodes the next picture asked for ahead on the calling thread, for a host whose prefetches
    // have no workers (a page calls it when a frame leaves time over); false when none is left.
    bool decodeAheadStep() { return prefetcher_ && prefetcher_->decodeNext(); }
    // Where pictures asked for ahead are kept decoded between runs (PictureDiskCache); empty: nowhere
    // (the default, so a test or a tool writes nothing outside its own folders). Set before
    // prefetching: it drops what was asked for so far.
    void setPictureCacheDirectory(const std::string& directory);
    const PictureDiskCache* pictureCache() const { return disk_.get(); }
    // A picture asked for ahead and waiting in the disk cache is wanted soon: a worker reads it
    // back, so addImage finds it in memory. False when it is not waiting there.
    bool readAhead(const std::string& path) { return prefetcher_ && prefetcher_->readAhead(path); }
    // Lets go of a picture asked for ahead that is no longer wanted.
    void dropPrefetched(const std::string& path) {
        if (prefetcher_)
            prefetcher_->drop(path);
    }

private:
    TextureCache() = default;
    // One trace line: the cache's pictures in bytes of pixels, the largest by name.
    void logBytes() const;
    RefPtr<Texture2D> takePrefetched(const std::string& key);
    // A cached picture from another file with the very pixels of t, if any.
    RefPtr<Texture2D> samePicture(const Texture2D& t) const;
    // Asks for each of paths as how says (its key and path filled in).
    void request(const std::vector<std::string>& paths, const ImagePrefetcher::Request& how,
                 bool evenIfCached = false);
    RefPtr<Texture2D> addImage(const std::string& path, bool sparse);
    std::unique_ptr<ImagePrefetcher> prefetcher_;
    std::shared_ptr<const PictureDiskCache> disk_;
    bool prefetchWorkers_ = ImagePrefetcher::kHasWorkers;
    std::unordered_set<std::string> kept_;
    std::unordered_set<std::string> parked_;  // kept, yet to go at the next scene change
    std::unordered_set<std::string> remade_;  // given from memory, made again on demand
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    RefPtr<Texture2D> placeholder_;
};

}  // namespace engine
