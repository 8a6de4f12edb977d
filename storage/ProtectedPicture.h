#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildSettings.h"

namespace pelm::idea {

// The protected tile pictures ("characters/mimbo_%d.dat"): image file bytes stored bit-shifted by
// kShiftBits. decodeBytes undoes the shift (k = bits / 8 whole bytes and r = bits % 8 bits:
// out[i] = (in[k+i] >> (8 - r)) | (in[k+i+1] << r), bytes past the end read as 0), encodeBytes
// makes such a file, so decodeBytes(encodeBytes(p)) is p followed by one zero byte (image decoders
// ignore it). Window-free: the level tool and the layers below the screens use it; ImageDecypt
// turns the decoded bytes into textures.
class ProtectedPicture {
public:
    static constexpr std::uint32_t kShiftBits = build::kImageShiftBits;

    // A file shorter than k bytes gives no bytes.
    static std::vector<std::uint8_t> decodeBytes(const std::vector<std::uint8_t>& in,
                                                 std::uint32_t numBit = kShiftBits);
    static std::vector<std::uint8_t> encodeBytes(const std::vector<std::uint8_t>& picture,
                                                 std::uint32_t numBit = kShiftBits);

    // The picture file inside the protected picture at path, read through the asset search paths.
    // Empty, with one warning line naming the file, when it is missing or shorter than the shift.
    static std::vector<std::uint8_t> readFile(const std::string& path);
};

}  // namespace pelm::idea
