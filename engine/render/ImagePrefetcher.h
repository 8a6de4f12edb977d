#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/PictureDiskCache.h"
#include "engine/render/SparseCells.h"
#include "engine/render/Texture2D.h"
#include "engine/system/Size.h"

namespace engine {

// Decodes picture files on worker threads ahead of their first use, so that start-up can read
// the first screens' pictures while the window and the graphics context are still being made,
// and a level's background is ready before the level starts. The workers only read, decode and
// shrink; textures are made on the main thread from what they left. Where there are no threads
// (a page), the browser decodes photographs on its own threads, the host calls decodeNext for
// the rest when a frame leaves time over, and take decodes a picture still waiting on the spot.
class ImagePrefetcher {
public:
    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        // The file's own size: larger than width × height when the picture was shrunk.
        int sourceWidth = 0;
        int sourceHeight = 0;
        // Only rows keptTop .. keptTop + height of the picture at width × fullHeight are kept
        // (fullHeight is height when all are).
        int keptTop = 0;
        int fullHeight = 0;
        bool ok = false;
        bool fromDiskCache = false;  // read from a sound disk-cache entry, not decoded
        // Whether no pixel is transparent, worked out where the pixels were made (not on the
        // thread that draws); empty when not.
        std::optional<bool> opaque;
        // Its largest opaque rectangle, worked out there too for a picture large enough to be
        // drawn in parts.
        std::optional<Texture2D::Area> opaqueArea;
        // Waiting: the pixels were let go, as the disk cache holds them soundly (take reads them).
        bool onDisk = false;
        // Kept as the cells that hold a visible pixel: rgba is their atlas (width × height).
        std::shared_ptr<const SparseCells> cells;
    };
    // The screen pixels a picture of the given pixel size is shown at, at most; called on a worker,
    // so it may only use what it holds.
    using ShownSize = std::function<Size(const Size& picturePixels)>;
    // The part of a picture's height that can ever be seen, as fractions (0..1) from its top, for a
    // picture (of the given pixel size) taller than the screen; called on a worker.
    using SeenRows = std::function<std::pair<float, float>(const Size& picturePixels)>;
    // The picture's own bytes from a file's (a picture kept in a wrapping of the game's own);
    // called on a worker.
    using Unwrap = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& file)>;
    struct Request {
        std::string key{};
        std::string path{};  // absolute
        ShownSize shown;     // empty: kept at its own size
        // Empty: the file is the picture. A wrapped picture never goes to the disk cache, where
        // its pixels would lie unwrapped.
        Unwrap unwrap = nullptr;
        // Not wanted soon: once its disk-cache entry is sound, the picture waits there rather than
        // in memory, and take reads it back (raw pixels, no decode).
        bool waitOnDisk = false;
        SeenRows seen = nullptr;  // empty: every row is kept
        // Mostly fully transparent: kept as the cells that hold a visible pixel, when that saves a
        // good part of the pixels (the disk cache holds the whole picture, split when read).
        bool sparse = false;
    };

    static constexpr unsigned kMaxWorkers = 4;
#ifdef __EMSCRIPTEN__
    static constexpr bool kHasWorkers = false;
#else
    static constexpr bool kHasWorkers = true;
#endif

    // Starts decoding the requests in order on worker threads of its own (without workers, they
    // wait for decodeNext or take). With a disk cache, a picture whose entry is sound is read from
    // it instead of decoded, and the workers write the entries of the pictures they decode.
    explicit ImagePrefetcher(std::vector<Request> requests, bool workers = kHasWorkers,
                             std::shared_ptr<const PictureDiskCache> disk = nullptr);
    ImagePrefetcher(const ImagePrefetcher&) = delete;
    ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

    // Queues more requests behind the ones still waiting (keys asked for already are left out).
    void add(std::vector<Request> requests);
    bool has(const std::string& key) const;
    // Whether the picture of key is decoded and waiting to be taken.
    bool isReady(const std::string& key) const;
    // Whether it waits in the disk cache (taking it reads it back).
    bool isOnDisk(const std::string& key) const;
    // The decoded picture of key, waiting while it is still being decoded; nullopt when key was
    // not asked for (or was taken already).
    std::optional<Decoded> take(const std::string& key);
    // Lets go of a picture asked for and no longer wanted (decoded or not).
    void drop(const std::string& key);
    // The pictures decoded and waiting whose disk-cache entry is sound let go of their pixels, as if
    // asked for with waitOnDisk (pictures still to come are left as asked); answers how many did.
    size_t moveWaitingToDisk();
    // A picture waiting on disk that is wanted soon (its level is about to start): a worker reads
    // it back into memory, so taking it reads nothing on the thread that draws. False when it is
    // not waiting on disk, or without workers (take reads it back then, as before).
    bool readAhead(const std::string& key);
    // Decodes the next picture still to come on the calling thread; false when none is left.
    bool decodeNext();
    // How many workers decode at once: one fewer than the cores this process may run on (the main
    // thread builds the window meanwhile), at least one, at most kMaxWorkers.
    static unsigned workerCount();

private:
    // Shared with the workers, which outlive the prefetcher if they have to (they are detached).
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        std::map<std::string, std::optional<Decoded>> pictures;  // empty optional: still to come
        std::vector<Request> queue;
        std::map<std::string, Request> inBrowser;  // photographs the browser is decoding
        // Requests decoded whose disk-cache entry is sound (read or written), with that entry.
        std::map<std::string, std::pair<Request, PictureDiskCache::Key>> onDisk;
        size_t next = 0;                               // the next request of the queue a worker takes
        unsigned workers = 0;                          // running
        std::shared_ptr<const PictureDiskCache> disk;  // null: none
    };
    // The pixels a picture of that size keeps: shrunk to the size it is shown at (to the nearest
    // pixel) when that saves a good part of them.
    static Size keptSize(const ShownSize& shown, int width, int height);
    // The rows kept (top, count) of a picture of source pixels held at height rows: the ones seen,
    // with a row to spare at each end, when that saves a good part of them; all of them otherwise.
    static std::pair<int, int> keptRows(const SeenRows& seen, const Size& source, int height);
    // Reads the picture from the disk cache or decodes (and shrinks) it; a worker then writes its
    // entry. bytes is the caller's buffer for the file, kept from one picture to the next.
    // entry (when given) is set to the picture's disk-cache entry when that is sound.
    // Splits a picture asked for sparse into its visible cells, where that saves.
    static void keepCells(const Request& request, Decoded& d);
    static Decoded decode(const Request& request, const PictureDiskCache* disk, bool writeEntry,
                          std::vector<std::uint8_t>& bytes, PictureDiskCache::Key* entry = nullptr);
    // A picture waiting on disk read back (decoded on the spot should its entry have gone bad).
    Decoded readBack(const Request& request, const PictureDiskCache::Key& entry);
    void decodeInBrowser(const Request& request);
    // The next request still wanted, taken off the queue; false when there is none. Under the lock.
    static bool popNext(State& state, Request& request);
    // Decodes the next request still wanted and leaves its picture to take; false when none is left
    // (a worker then counts itself out).
    static bool decodeOne(State& state, bool worker, std::vector<std::uint8_t>& bytes);
    static void work(const std::shared_ptr<State>& state);
    void startWorkers();
    std::shared_ptr<State> state_;
    bool workers_;
};

}  // namespace engine
