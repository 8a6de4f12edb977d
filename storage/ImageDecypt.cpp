#include "storage/ImageDecypt.h"

#include <utility>

#include "engine/render/TextureCache.h"
#include "engine/system/Log.h"

namespace pelm::idea {

void ImageDecypt::prefetchResources(const std::vector<std::string>& paths,
                                    engine::ImagePrefetcher::ShownSize shown) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // Read from memory, they stayed cached for the whole run; so they do read from their files.
    cache->keep(paths);
    cache->prefetch(paths, std::move(shown), [](const std::vector<std::uint8_t>& file) {
        return ProtectedPicture::decodeBytes(file);
    });
}

void ImageDecypt::loadResource(const std::string& path) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (cache->hasTexture(path) || cache->addPrefetchedImage(path))
        return;
    const std::vector<std::uint8_t> picture = ProtectedPicture::readFile(path);
    if (picture.empty())
        return;
    // The texture cache logs a picture it cannot decode.
    cache->addImageFromMemory(path, picture);
}

void ImageDecypt::loadResources(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        loadResource(path);
}

engine::RefPtr<engine::Texture2D> ImageDecypt::getTexture(const std::string& path) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    if (!cache->hasTexture(path))
        loadResource(path);
    return cache->getTextureForKey(path);
}

engine::RefPtr<engine::Sprite> ImageDecypt::getSprite(const std::string& path) {
    engine::RefPtr<engine::Texture2D> texture = getTexture(path);
    if (!texture) {
        // Visible and tappable, like any sprite whose picture is missing.
        MLOG_WARN("protected picture not loaded: %s", path.c_str());
        return engine::Sprite::createWithTexture(
            engine::TextureCache::getInstance()->getPlaceholderTexture());
    }
    return engine::Sprite::createWithTexture(texture);
}

}  // namespace pelm::idea
