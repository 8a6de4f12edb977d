#include "engine/render/ImagePrefetcher.h"

#include <SDL.h>
#if defined(__linux__)
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/render/Texture2D.h"
#include "engine/system/FileUtils.h"
#ifdef __EMSCRIPTEN__
#include "engine/render/BrowserImageDecoder.h"
#endif

namespace engine {

namespace {
// A picture as its disk-cache entry holds it (the pixels apart).
void sizesOf(ImagePrefetcher::Decoded& d, const PictureDiskCache::Key& entry) {
    d.width = entry.width;
    d.height = entry.height;
    d.sourceWidth = entry.sourceWidth;
    d.sourceHeight = entry.sourceHeight;
    d.keptTop = entry.top;
    d.fullHeight = entry.fullHeight != 0 ? entry.fullHeight : entry.height;
    d.ok = d.fromDiskCache = true;
}
}  // namespace

ImagePrefetcher::ImagePrefetcher(std::vector<Request> requests, bool workers,
                                 std::shared_ptr<const PictureDiskCache> disk)
    : state_(std::make_shared<State>()), workers_(workers) {
    if (disk && disk->enabled())
        state_->disk = std::move(disk);
    add(std::move(requests));
}

unsigned ImagePrefetcher::workerCount() {
    unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
    // The cores this process may use (taskset, a container's cpuset), not the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = unsigned(CPU_COUNT(&set));
#endif
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxWorkers);
}

void ImagePrefetcher::add(std::vector<Request> requests) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        for (Request& r : requests) {
            if (state_->pictures.count(r.key))
                continue;
            state_->pictures[r.key] = std::nullopt;
#ifdef __EMSCRIPTEN__
            if (!workers_ && BrowserImageDecoder::handles(r.path)) {
                decodeInBrowser(r);
                state_->inBrowser.emplace(r.key, std::move(r));
                continue;
            }
#endif
            state_->queue.push_back(std::move(r));
        }
    }
    startWorkers();
}

void ImagePrefetcher::startWorkers() {
    if (!workers_)
        return;
    // SDL works out the CPU's features on first use, without a lock, and a reader racing that
    // sees none: the audio converters it then chose were none at all, and every sound of the run
    // failed to load ("No conversion from source format to float available"). Worked out here,
    // before any worker's first pixel conversion can race the main thread's opening of audio.
    SDL_HasSSE2();
    std::lock_guard<std::mutex> lock(state_->mutex);
    // A few workers take the files in order: the first ones (asked for first) come soonest.
    const unsigned wanted = workerCount();
    const size_t waiting = state_->queue.size() - state_->next;
    while (state_->workers < wanted && state_->workers < waiting) {
        ++state_->workers;
        std::thread([state = state_] { work(state); }).detach();
    }
}

Size ImagePrefetcher::keptSize(const ShownSize& shown, int width, int height) {
    if (shown) {
        const Size s = shown(Size(float(width), float(height)));
        // The pixels shown, to the nearest whole pixel: a background shown 1336.45 pixels tall
        // keeps 1336 rows and is drawn texel for pixel, not resampled by 1.0004 (and 752.00006
        // wide, a float's error, keeps 752 columns, not 753). Only worth it when it saves a good
        // part of the picture.
        const int w = int(std::lround(s.width)), h = int(std::lround(s.height));
        if (w > 0 && h > 0 && w < width * 9 / 10 && h < height * 9 / 10)
            return Size(float(w), float(h));
    }
    return Size(float(width), float(height));
}

std::pair<int, int> ImagePrefetcher::keptRows(const SeenRows& seen, const Size& source, int height) {
    if (seen && height > 0) {
        const auto [from, to] = seen(source);
        const int top = std::max(0, int(std::floor(from * float(height))) - 1);
        const int bottom = std::min(height, int(std::ceil(to * float(height))) + 1);
        // A row to spare at each end: the rows seen are filtered as they were with every row there.
        if (bottom > top && bottom - top < height * 9 / 10)
            return {top, bottom - top};
    }
    return {0, height};
}

ImagePrefetcher::Decoded ImagePrefetcher::decode(const Request& request, const PictureDiskCache* disk,
                                                 bool writeEntry, std::vector<std::uint8_t>& bytes,
                                                 PictureDiskCache::Key* entry) {
    Decoded d;
    if (!FileUtils::readWholeFile(request.path, bytes))
        return d;
    if (request.unwrap) {
        bytes = request.unwrap(bytes);
        disk = nullptr;
    }
    // The entry is known before decoding: the file's header tells its size, and so the size kept.
    PictureDiskCache::Key key;
    if (disk && PictureDiskCache::probeSize(bytes.data(), bytes.size(), key.sourceWidth, key.sourceHeight)) {
        const Size keep = keptSize(request.shown, key.sourceWidth, key.sourceHeight);
        key.source = request.path;
        key.contentSize = bytes.size();
        key.contentHash = PictureDiskCache::hash(bytes.data(), bytes.size());
        key.width = int(keep.width);
        key.height = int(keep.height);
        const auto [top, rows] =
            keptRows(request.seen, Size(float(key.sourceWidth), float(key.sourceHeight)), key.height);
        if (rows < key.height) {
            key.top = top;
            key.fullHeight = key.height;
            key.height = rows;
        }
        if (request.waitOnDisk && entry && disk->holds(key)) {
            // Left there: take reads it (and checks its pixels) when it is wanted.
            sizesOf(d, key);
            d.onDisk = true;
            *entry = key;
            return d;
        }
        if (disk->read(key, d.rgba)) {
            sizesOf(d, key);
            if (entry)
                *entry = key;
            keepCells(request, d);
            return d;
        }
    }
    d.ok = Texture2D::decode(bytes.data(), bytes.size(), d.width, d.height, d.rgba);
    d.sourceWidth = d.width;
    d.sourceHeight = d.height;
    if (d.ok) {
        const Size keep = keptSize(request.shown, d.width, d.height);
        if (int(keep.width) < d.width)
            Texture2D::shrink(d.width, d.height, d.rgba, int(keep.width), int(keep.height));
        d.fullHeight = d.height;
        const auto [top, rows] =
            keptRows(request.seen, Size(float(d.sourceWidth), float(d.sourceHeight)), d.height);
        if (rows < d.height) {
            Texture2D::keepRows(d.width, d.height, d.rgba, top, rows);
            d.keptTop = top;
        }
        // Only an entry whose header told the truth is written.
        const bool allRows = d.fullHeight == d.height;
        if (writeEntry && !key.source.empty() && key.sourceWidth == d.sourceWidth &&
            key.sourceHeight == d.sourceHeight && key.width == d.width && key.height == d.height &&
            key.top == d.keptTop && key.fullHeight == (allRows ? 0 : d.fullHeight) &&
            disk->write(key, d.rgba) && entry)
            *entry = key;
        keepCells(request, d);
    }
    return d;
}

void ImagePrefetcher::keepCells(const Request& request, Decoded& d) {
    if (!request.sparse || !d.ok || d.fullHeight != d.height)
        return;
    if (std::shared_ptr<const SparseCells> cells = SparseCells::split(d.width, d.height, d.rgba)) {
        d.width = cells->atlasWidth();
        d.height = d.fullHeight = cells->atlasHeight();
        d.cells = std::move(cells);
        d.opaque = false;
    }
}

bool ImagePrefetcher::popNext(State& state, Request& request) {
    // A request dropped (or taken) before its turn is skipped.
    while (state.next < state.queue.size()) {
        auto it = state.pictures.find(state.queue[state.next].key);
        if (it != state.pictures.end() && !it->second.has_value())
            break;
        ++state.next;
    }
    if (state.next >= state.queue.size()) {
        state.queue.clear();
        state.next = 0;
        return false;
    }
    request = std::move(state.queue[state.next++]);
    return true;
}

bool ImagePrefetcher::decodeOne(State& state, bool worker, std::vector<std::uint8_t>& bytes) {
    Request request;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!popNext(state, request)) {
            if (worker)  // under the lock that saw the queue empty, so add() starts another
                --state.workers;
            return false;
        }
    }
    // Entries are written by workers only, never on the thread that draws.
    PictureDiskCache::Key entry;
    Decoded d = decode(request, state.disk.get(), worker, bytes, &entry);
    const bool sound = d.ok && !entry.source.empty();
    if (sound && request.waitOnDisk) {
        std::vector<std::uint8_t>().swap(d.rgba);
        d.cells.reset();
        d.onDisk = true;  // the thread that reads it back works its opacity out
    } else if (d.ok && !d.opaque) {
        d.opaque = Texture2D::allOpaque(d.rgba);
        if (long(d.width) * d.height >= Texture2D::kOpaqueAreaFrom)
            d.opaqueArea = Texture2D::opaqueAreaOf(d.width, d.height, d.rgba, *d.opaque);
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.pictures.find(request.key);
    if (it != state.pictures.end()) {
        if (sound)
            state.onDisk[request.key] = {request, entry};
        it->second = std::move(d);
    }
    state.ready.notify_all();
    return true;
}

void ImagePrefetcher::work(const std::shared_ptr<State>& state) {
    std::vector<std::uint8_t> bytes;  // the file read, reused from one picture to the next
    while (decodeOne(*state, true, bytes)) {
    }
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // The burst is over: what the decoders freed in this thread's arena goes back to the system
    // (glibc keeps freed memory of other threads' arenas resident otherwise). Under the address
    // sanitizer glibc's allocator is not the one in use, and trimming its unset arenas crashes.
    std::vector<std::uint8_t>().swap(bytes);
    malloc_trim(0);
#endif
    // SDL keeps per-thread data (its error text) that a thread it did not start must give back.
    SDL_TLSCleanup();
}

bool ImagePrefetcher::isOnDisk(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->pictures.find(key);
    return it != state_->pictures.end() && it->second && it->second->onDisk;
}

bool ImagePrefetcher::readAhead(const std::string& key) {
    if (!workers_)
        return false;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        auto it = state_->pictures.find(key);
        auto e = state_->onDisk.find(key);
        if (it == state_->pictures.end() || !it->second || !it->second->onDisk || e == state_->onDisk.end())
            return false;
        // Asked for again, to be kept in memory: a worker reads its sound entry (no decode).
        Request request = e->second.first;
        request.waitOnDisk = false;
        state_->onDisk.erase(e);
        it->second.reset();
        state_->queue.push_back(std::move(request));
    }
    startWorkers();
    return true;
}

bool ImagePrefetcher::decodeNext() {
    std::vector<std::uint8_t> bytes;
    return decodeOne(*state_, false, bytes);
}

bool ImagePrefetcher::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->pictures.count(key) != 0;
}

bool ImagePrefetcher::isReady(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->pictures.find(key);
    return it != state_->pictures.end() && it->second.has_value();
}

std::optional<ImagePrefetcher::Decoded> ImagePrefetcher::take(const std::string& key) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    auto it = state_->pictures.find(key);
    if (it == state_->pictures.end())
        return std::nullopt;
    if (!workers_ && !it->second.has_value()) {
        // Nobody else will decode it in time: now, here. Its place in the queue is skipped later,
        // and what the browser answers for it is dropped.
        auto b = state_->inBrowser.find(key);
        if (b != state_->inBrowser.end()) {
            const Request request = std::move(b->second);
            state_->inBrowser.erase(b);
            state_->pictures.erase(it);
            lock.unlock();
            std::vector<std::uint8_t> bytes;
            return decode(request, state_->disk.get(), false, bytes);
        }
        auto q = std::find_if(state_->queue.begin() + std::ptrdiff_t(state_->next), state_->queue.end(),
                              [&](const Request& r) { return r.key == key; });
        state_->pictures.erase(it);
        if (q == state_->queue.end())
            return std::nullopt;
        const Request request = *q;
        lock.unlock();
        std::vector<std::uint8_t> bytes;
        return decode(request, state_->disk.get(), false, bytes);
    }
    state_->ready.wait(lock, [&] { return it->second.has_value(); });
    std::optional<Decoded> d = std::move(it->second);
    state_->pictures.erase(it);
    auto e = state_->onDisk.find(key);
    if (e == state_->onDisk.end())
        return d;
    const auto [request, entry] = std::move(e->second);
    state_->onDisk.erase(e);
    lock.unlock();
    if (d->onDisk)
        d = readBack(request, entry);
    return d;
}

ImagePrefetcher::Decoded ImagePrefetcher::readBack(const Request& request,
                                                   const PictureDiskCache::Key& entry) {
    Decoded d;
    if (state_->disk && state_->disk->read(entry, d.rgba)) {
        sizesOf(d, entry);
        keepCells(request, d);
        return d;
    }
    // Removed or damaged since it was found sound: decoded now (a worker writes entries, not this).
    std::vector<std::uint8_t> bytes;
    return decode(request, state_->disk.get(), false, bytes);
}

void ImagePrefetcher::drop(const std::string& key) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->pictures.erase(key);
    state_->inBrowser.erase(key);
    state_->onDisk.erase(key);
}

size_t ImagePrefetcher::moveWaitingToDisk() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    size_t moved = 0;
    for (const auto& [key, waiting] : state_->onDisk) {
        auto it = state_->pictures.find(key);
        if (it == state_->pictures.end() || !it->second || it->second->onDisk)
            continue;
        std::vector<std::uint8_t>().swap(it->second->rgba);
        it->second->cells.reset();
        it->second->onDisk = true;
        ++moved;
    }
    return moved;
}

#ifdef __EMSCRIPTEN__
void ImagePrefetcher::decodeInBrowser(const Request& request) {
    std::weak_ptr<State> weak = state_;
    const std::string key = request.key;
    BrowserImageDecoder::decode(
        request.path, [shown = request.shown](int w, int h) { return keptSize(shown, w, h); },
        [weak, key](int width, int height, int sourceWidth, int sourceHeight,
                    std::vector<std::uint8_t> rgba) {
            std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->inBrowser.erase(key))
                return;  // taken or dropped meanwhile
            auto it = state->pictures.find(key);
            if (it == state->pictures.end())
                return;
            Decoded d;
            // A file the browser could not read is left to the game's own decoder (addImage).
            d.ok = width > 0 && height > 0;
            d.width = width;
            d.height = height;
            d.sourceWidth = sourceWidth;
            d.sourceHeight = sourceHeight;
            d.fullHeight = height;
            d.rgba = std::move(rgba);
            it->second = std::move(d);
        });
}
#endif

}  // namespace engine
