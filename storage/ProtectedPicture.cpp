/*
 * Applies and undoes the bit shift of the protected pictures and loads such a file. readFile
 * passes the raw bytes to decodeBytes with the default shift; encodeBytes goes the other way. Both
 * split numBit alike, so a change to the arithmetic of one needs its counterpart in the other.
 */
#include "storage/ProtectedPicture.h"

#include <cstddef>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace pelm::idea {

std::vector<std::uint8_t> ProtectedPicture::decodeBytes(const std::vector<std::uint8_t>& in,
                                                        std::uint32_t numBit) {
    const std::size_t k = numBit / 8;
    const unsigned r = numBit % 8;
    if (in.size() < k)
        return {};
    const std::size_t n = in.size() - k;
    std::vector<std::uint8_t> out(n);
    auto at = [&](std::size_t i) -> unsigned { return i < in.size() ? in[i] : 0u; };
    for (std::size_t i = 0; i < n; ++i) {
        // With numBit 11, k is 1 and r is 3: input bytes 0xE0 and 0x1F at positions 1 and 2 give
        // 0x07 | 0xF8 = 0xFF.
        unsigned low = r == 0 ? 0u : (at(k + i) >> (8 - r));
        out[i] = static_cast<std::uint8_t>((low | (at(k + i + 1) << r)) & 0xFF);
    }
    return out;
}

// Decoding drops the first 8k + 8 - r bits of the input seen as one little-endian bit string;
// encoding puts that many zero bits in front of the picture.
std::vector<std::uint8_t> ProtectedPicture::encodeBytes(const std::vector<std::uint8_t>& picture,
                                                        std::uint32_t numBit) {
    const std::size_t k = numBit / 8;
    const unsigned r = numBit % 8;
    const std::size_t bits = 8 * k + 8 - r;
    // With numBit 11 the picture starts 13 bits in, so q is 1 and s is 5; with numBit 8 it starts
    // 16 bits in, so q is 2 and s is 0.
    const std::size_t q = bits / 8;
    const unsigned s = bits % 8;
    std::vector<std::uint8_t> out(picture.size() + k + 1, 0);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        out[q + i] = static_cast<std::uint8_t>(out[q + i] | ((picture[i] << s) & 0xFF));
        // With s at 0 no bits spill over, and for the last byte q + i + 1 would lie past the end
        // of out.
        if (s != 0)
            out[q + i + 1] = static_cast<std::uint8_t>(out[q + i + 1] | (picture[i] >> (8 - s)));
    }
    return out;
}

std::vector<std::uint8_t> ProtectedPicture::readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        MLOG_WARN("protected picture missing: %s", path.c_str());
        return {};
    }
    std::vector<std::uint8_t> picture = decodeBytes(bytes);
    if (picture.empty())
        MLOG_WARN("protected picture too short: %s", path.c_str());
    return picture;
}

}  // namespace pelm::idea
