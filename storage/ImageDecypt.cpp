#include "storage/ImageDecypt.h"

#include "engine/render/TextureCache.h"
#include "engine/system/Log.h"

namespace pelm::idea {

void ImageDecypt::loadResource(const std::string& path) {
    const std::vector<std::uint8_t> picture = ProtectedPicture::readFile(path);
    if (picture.empty())
        return;
    // The texture cache logs a picture it cannot decode.
    engine::TextureCache::getInstance()->addImageFromMemory(path, picture);
}

void ImageDecypt::loadResources(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        loadResource(path);
}

engine::RefPtr<engine::Texture2D> ImageDecypt::getTexture(const std::string& path) {
    return engine::TextureCache::getInstance()->getTextureForKey(path);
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
