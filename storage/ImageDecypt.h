#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/system/RefPtr.h"

namespace pelm::idea {

// The protected tile pictures ("characters/mimbo_%d.dat"): image file bytes stored bit-shifted by
// sNumBit. decodeBytes undoes the shift (k = sNumBit / 8 whole bytes and r = sNumBit % 8 bits:
// out[i] = (in[k+i] >> (8 - r)) | (in[k+i+1] << r), bytes past the end read as 0), encodeBytes
// makes such a file, so decodeBytes(encodeBytes(p)) is p followed by one zero byte (image decoders
// ignore it).
class ImageDecypt {
public:
    static constexpr std::uint32_t sNumBit = build::kImageShiftBits;

    // A file shorter than k bytes gives no bytes.
    static std::vector<std::uint8_t> decodeBytes(const std::vector<std::uint8_t>& in,
                                                 std::uint32_t numBit = sNumBit);
    static std::vector<std::uint8_t> encodeBytes(const std::vector<std::uint8_t>& picture,
                                                 std::uint32_t numBit = sNumBit);

    // Reads the protected picture at path through the asset search paths, undoes the shift and
    // adds the decoded image to the texture cache under the key path. A file that is missing,
    // shorter than the shift or not an image adds nothing (one log line).
    static void loadResource(const std::string& path);
    static void loadResources(const std::vector<std::string>& paths);
    // The texture cached under path; null when it was not loaded.
    static engine::RefPtr<engine::Texture2D> getTexture(const std::string& path);
    // A new sprite showing getTexture(path); an empty sprite (and one log line) when there is none.
    static engine::RefPtr<engine::Sprite> getSprite(const std::string& path);
};

}  // namespace pelm::idea
