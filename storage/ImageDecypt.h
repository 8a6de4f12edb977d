#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ImagePrefetcher.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/system/RefPtr.h"
#include "storage/ProtectedPicture.h"

namespace pelm::idea {

// The protected tile pictures as textures in the engine's texture cache, keyed by their path. The
// bytes come from ProtectedPicture (window-free); this side needs the engine's textures and
// sprites, so it is built into mimbo_services_media, the layer's library that links the engine; the
// rules and the tools never include it.
class ImageDecypt {
public:
    static constexpr std::uint32_t sNumBit = ProtectedPicture::kShiftBits;

    // Reads the protected picture at path through the asset search paths, undoes the shift and
    // adds the decoded image to the texture cache under the key path. A file that is missing,
    // shorter than the shift or not an image adds nothing (one log line).
    static void loadResource(const std::string& path);
    static void loadResources(const std::vector<std::string>& paths);
    // Starts reading and decoding these on the texture cache's workers (never a frame's work),
    // shrunk to the pixels shown says (empty: at their own size); loadResource and getTexture take
    // them from there.
    static void prefetchResources(const std::vector<std::string>& paths,
                                  engine::ImagePrefetcher::ShownSize shown = nullptr);
    // The texture cached under path, loaded now if need be; null when it cannot be loaded.
    static engine::RefPtr<engine::Texture2D> getTexture(const std::string& path);
    // A new sprite showing getTexture(path); when there is none, one warning naming the file and a
    // sprite showing the texture cache's placeholder for missing pictures.
    static engine::RefPtr<engine::Sprite> getSprite(const std::string& path);
};

}  // namespace pelm::idea
