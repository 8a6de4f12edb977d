/*
 * Keeps textures by name, so that a picture asked for twice is loaded once and shared. addImage
 * looks in the cache, then among the pictures decoded ahead by the prefetcher, and reads the file
 * last. Removal relies on reference counts: a texture held by nothing but its cache entries is
 * unused. Names in kept_ are spared by removeUnusedTextures until parkOnDisk adds them to parked_,
 * and those in remade_ can go without a source file. Nothing here takes a lock around these
 * containers.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache;  // lives until the process ends
    return instance;
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& path, bool sparse) {
    if (path.empty())
        return nullptr;
    // Looked up by the path as given, not the full one. A hit ignores sparse: the form loaded
    // first is the one answered.
    auto it = textures_.find(path);
    if (it != textures_.end())
        return it->second;
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        MLOG_WARN("engine: image not found: %s", path.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> t = takePrefetched(path);
    if (!t) {
        std::vector<std::uint8_t> bytes = files->getDataFromFile(full);
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        if (!sparse)
            t = Texture2D::createWithImageData(bytes.data(), bytes.size());
        else if (Texture2D::decode(bytes.data(), bytes.size(), w, h, rgba)) {
            // split turns rgba into the atlas when it succeeds and leaves it alone when it answers
            // null, so the same buffer serves either branch.
            std::shared_ptr<const SparseCells> cells = SparseCells::split(w, h, rgba);
            t = cells ? Texture2D::createSparse(std::move(cells), std::move(rgba), w, h)
                      : Texture2D::createWithPixels(w, h, std::move(rgba));
        }
    }
    if (!t) {
        MLOG_WARN("engine: image not readable: %s", path.c_str());
        return nullptr;
    }
    if (const SparseCells* cells = t->getCells())
        MLOG_TRACE("engine: %s keeps %zu cells (%zu runs) of %d x %d, an atlas of %d x %d", path.c_str(),
                   cells->cells().size(), cells->runs().size(), cells->width(), cells->height(),
                   cells->atlasWidth(), cells->atlasHeight());
    // With a file to read again from, the texture may let go of its pixels and
    // removeUnusedTextures may drop it.
    t->setSourceFile(full);
    // Two files of the same picture (the game's first and third stars) share one texture.
    if (RefPtr<Texture2D> same = samePicture(*t))
        t = same;
    // After a match this name points to the earlier texture, and the one just loaded goes with its
    // last reference.
    textures_[path] = t;
    return t;
}

RefPtr<Texture2D> TextureCache::samePicture(const Texture2D& t) const {
    // (The atlas of a sparse picture can be another's, its cells elsewhere in the picture.)
    if (!t.hasPixels() || t.getCells())
        return nullptr;
    for (const auto& [key, other] : textures_)
        // Only pictures read from files still holding their pixels are compared, and only the
        // rare ones of the same size: a scene's pictures are mostly taken before any is drawn.
        if (!other->getSourceFile().empty() && other->hasPixels() && !other->getCells() &&
            other->getPixelsWide() == t.getPixelsWide() && other->getPixelsHigh() == t.getPixelsHigh() &&
            other->getContentSizeInPixels().width == t.getContentSizeInPixels().width &&
            other->getContentSizeInPixels().height == t.getContentSizeInPixels().height &&
            other->getCoveredTop() == t.getCoveredTop() && other->getPixels() == t.getPixels())
            return other;
    return nullptr;
}

// Null when there is no prefetcher, when it does not know the key, or when decoding failed;
// addImage then reads the file itself.
RefPtr<Texture2D> TextureCache::takePrefetched(const std::string& key) {
    if (!prefetcher_ || !prefetcher_->has(key))
        return nullptr;
    std::optional<ImagePrefetcher::Decoded> d = prefetcher_->take(key);
    if (!d || !d->ok)
        return nullptr;
    if (d->cells)
        return Texture2D::createSparse(std::move(d->cells), std::move(d->rgba), d->sourceWidth,
                                       d->sourceHeight);
    // A fullHeight of 0 stands for a picture kept whole, and its own height is used, since
    // createWithRows refuses a full height below the rows held.
    return Texture2D::createWithRows(d->width, d->height, std::move(d->rgba), d->sourceWidth, d->sourceHeight,
                                     d->keptTop, d->fullHeight > 0 ? d->fullHeight : d->height, d->opaque,
                                     d->opaqueArea);
}

// Sets no source file. Until the caller sets one, the texture cannot be read again, and
// removeUnusedTextures leaves it in the cache.
RefPtr<Texture2D> TextureCache::addPrefetchedImage(const std::string& key) {
    RefPtr<Texture2D> t = takePrefetched(key);
    if (t)
        textures_[key] = t;
    return t;
}

void TextureCache::request(const std::vector<std::string>& paths, const ImagePrefetcher::Request& how,
                           bool evenIfCached) {
    std::vector<ImagePrefetcher::Request> requests;
    for (const std::string& path : paths) {
        // Names already cached are skipped unless evenIfCached is set, as decoding them would be
        // wasted work.
        if (path.empty() || (textures_.count(path) && !evenIfCached))
            continue;
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        if (!full.empty()) {
            // Each request is a copy of how with its own key and path. The key is the name as
            // asked for, because takePrefetched looks it up by that; files not found are left out.
            requests.push_back(how);
            requests.back().key = path;
            requests.back().path = std::move(full);
        }
    }
    // Pictures a prefetch left untaken are decoded again by addImage when asked for.
    if (prefetcher_)
        prefetcher_->add(std::move(requests));
    else
        prefetcher_ = std::make_unique<ImagePrefetcher>(std::move(requests), prefetchWorkers_, disk_);
}

bool TextureCache::parkOnDisk(const std::string& path, ImagePrefetcher::ShownSize shown,
                              ImagePrefetcher::SeenRows seen) {
    // Only a name in kept_ needs this, as others can be dropped anyway, and it takes both a disk
    // cache and workers.
    if (!disk_ || !prefetchWorkers_ || !kept_.count(path))
        return false;
    // Asked for while still cached: the screen that shows it now goes first, then the cached
    // texture with it, and the next addImage takes the picture from the disk.
    request({path}, {.shown = std::move(shown), .waitOnDisk = true, .seen = std::move(seen)}, true);
    // From now on removeUnusedTextures may drop this name although it is in kept_.
    parked_.insert(path);
    return true;
}

void TextureCache::setPictureCacheDirectory(const std::string& directory) {
    disk_ = directory.empty() ? nullptr : std::make_shared<const PictureDiskCache>(directory);
    // The prefetcher was given the old disk cache when it was made, so it is dropped and the next
    // request makes one with the new setting. An empty directory turns the disk cache off.
    prefetcher_.reset();
}

void TextureCache::usePrefetchWorkers(bool workers) {
    prefetchWorkers_ = workers;
    // The setting is read only when a prefetcher is made, so the present one has to go.
    prefetcher_.reset();
}

size_t TextureCache::removeUnusedTextures() {
    // Remade textures go first, by a rule of their own that asks for no source file.
    size_t removed = removeUnusedRemadeTextures();
    // A picture may be cached under several names (samePicture).
    std::unordered_map<const Texture2D*, unsigned> names;
    // Counted through plain pointers, which do not raise the reference counts compared below.
    for (const auto& [key, texture] : textures_)
        ++names[texture.get()];
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Only the cache holds it (no sprite, label or screen uses it) and it can be read again
        // from its file; pictures given from memory stay.
        unsigned& cached = names[it->second.get()];
        // A texture cached under two names and used nowhere else has a count of 2 and 2 names, so
        // it goes. With a sprite holding it the count is 3, and it stays.
        if (it->second->getReferenceCount() == cached && !it->second->getSourceFile().empty() &&
            (!kept_.count(it->first) || parked_.count(it->first))) {
            // Done before the entry is erased, since the name belongs to that entry.
            parked_.erase(it->first);
            // Erasing an entry also drops one reference. Lowering the count of names with it lets
            // the texture's other name pass the same test later in this loop.
            --cached;
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    logBytes();
    return removed;
}

void TextureCache::logBytes() const {
    // What the cached pictures weigh on the GPU (on a software driver, in the process's own
    // memory), largest first.
    std::vector<std::pair<size_t, const std::string*>> sizes;
    size_t total = 0;
    for (const auto& [key, texture] : textures_) {
        // Four bytes per texel held, whether or not the pixels are still in memory: 512 x 256 is
        // logged as 512k. A texture under two names is counted twice.
        size_t bytes = size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) * 4;
        total += bytes;
        sizes.emplace_back(bytes, &key);
    }
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string largest;
    for (size_t i = 0; i < sizes.size() && i < 8; ++i)
        largest += " " + *sizes[i].second + "=" + std::to_string(sizes[i].first / 1024) + "k";
    MLOG_TRACE("engine: texture cache: %zu pictures, %zu kB:%s", sizes.size(), total / 1024, largest.c_str());
}

RefPtr<Texture2D> TextureCache::addImageFromMemory(const std::string& key, const std::uint8_t* bytes,
                                                   size_t size) {
    RefPtr<Texture2D> t = Texture2D::createWithImageData(bytes, size);
    if (!t) {
        MLOG_WARN("engine: image not readable: %s", key.c_str());
        return nullptr;
    }
    // Replaces what the key held; a failed decode returns earlier and leaves the old entry in
    // place.
    textures_[key] = t;
    return t;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture2D> texture) {
    if (!texture)
        return;
    textures_[key] = std::move(texture);
    // The name may have belonged to a remade texture. Left in remade_, the new one would be
    // dropped by removeUnusedRemadeTextures.
    remade_.erase(key);
}

// For textures the caller can make again: the cache drops one as soon as nothing else holds it, so
// callers must be ready to find it gone.
void TextureCache::addRemadeTexture(const std::string& key, RefPtr<Texture2D> texture) {
    if (!texture)
        return;
    textures_[key] = std::move(texture);
    remade_.insert(key);
}

size_t TextureCache::removeUnusedRemadeTextures() {
    size_t removed = 0;
    for (auto it = remade_.begin(); it != remade_.end();) {
        auto t = textures_.find(*it);
        // The entry can be gone already, as removeUnusedTextures erases names without touching
        // remade_; only the leftover name is cleared.
        if (t == textures_.end()) {
            it = remade_.erase(it);
        } else if (t->second->getReferenceCount() == 1) {
            textures_.erase(t);
            it = remade_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

RefPtr<Texture2D> TextureCache::getPlaceholderTexture() {
    // Made at the first call and held outside textures_, so clearing the cache does not drop it.
    if (!placeholder_) {
        const int side = 64, square = 8;
        std::vector<std::uint8_t> px(size_t(side) * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Squares alternate by the parity of their column plus row: the pixel at 8, 0
                // gives 1 and is black, the one at 8, 8 gives 2 and is magenta.
                bool magenta = (x / square + y / square) % 2 == 0;
                std::uint8_t* p = &px[(size_t(y) * side + size_t(x)) * 4];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        placeholder_ = Texture2D::createWithPixels(side, side, std::move(px));
    }
    return placeholder_;
}

// Only looks: a name not cached gives null and nothing is loaded.
RefPtr<Texture2D> TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

// Drops the cache's reference only; whoever still holds the texture keeps it, and the next
// addImage makes a new one.
void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
    remade_.erase(key);
}

// Forgets the names in kept_ and parked_ too, so names to be spared must be given again. The
// placeholder and the disk and worker settings stay.
void TextureCache::removeAllTextures() {
    textures_.clear();
    kept_.clear();
    parked_.clear();
    remade_.clear();
    prefetcher_.reset();  // its pictures may be of another device profile
}

}  // namespace engine
