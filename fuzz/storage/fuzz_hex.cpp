// Hex reading on any text: whole bytes written back as hex read the same, and the decoding of a
// protected level text handles any length without raising.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/Log.h"
#include "fuzz/storage/FuzzCheck.h"
#include "storage/LevelFile.h"
#include "storage/RijndaelHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (engine::Log::setSink([](engine::Log::Level, const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int n = static_cast<int>(text.size() / 2);
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    RijndaelHelper::hexStr2CharStr(text.data(), bytes.data(), n);
    std::vector<char> hex(2 * bytes.size() + 1);
    RijndaelHelper::charStr2HexStr(bytes.data(), hex.data(), n);
    std::vector<unsigned char> again(static_cast<size_t>(n));
    RijndaelHelper::hexStr2CharStr(hex.data(), again.data(), n);
    FUZZ_CHECK(again == bytes);
    auto json = LevelFile::decodeText(text);
    if (json) {
        for (unsigned char c : *json)
            FUZZ_CHECK(c == 9 || c == 10 || (c >= 32 && c <= 127));
    }
    return 0;
}
