#include "engine/render/TextureCache.h"

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache;  // lives until the process ends
    return instance;
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& path) {
    if (path.empty())
        return nullptr;
    auto it = textures_.find(path);
    if (it != textures_.end())
        return it->second;
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        MLOG("engine: image not found: %s", path.c_str());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes = files->getDataFromFile(full);
    RefPtr<Texture2D> t = Texture2D::createWithImageData(bytes.data(), bytes.size());
    if (!t) {
        MLOG("engine: image not readable: %s", path.c_str());
        return nullptr;
    }
    textures_[path] = t;
    return t;
}

RefPtr<Texture2D> TextureCache::addImageFromMemory(const std::string& key, const std::uint8_t* bytes,
                                                   size_t size) {
    RefPtr<Texture2D> t = Texture2D::createWithImageData(bytes, size);
    if (!t) {
        MLOG("engine: image not readable: %s", key.c_str());
        return nullptr;
    }
    textures_[key] = t;
    return t;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture2D> texture) {
    if (texture)
        textures_[key] = std::move(texture);
}

RefPtr<Texture2D> TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
