// Base64 decoding never fails on any text, and its result encodes to a text that decodes to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/storage/FuzzCheck.h"
#include "storage/Base64.h"
#include "storage/DataHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = util::base64_decode(text);
    FUZZ_CHECK(decoded.size() <= text.size() / 4 * 3 + 2);
    FUZZ_CHECK(util::base64_decode(util::base64_encode(decoded)) == decoded);
    FUZZ_CHECK(util::base64_decode(util::base64_encode(text)) == text);
    DataHelper::decryptToInt(text);
    return 0;
}
