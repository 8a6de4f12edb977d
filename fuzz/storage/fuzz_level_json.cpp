// The level document's checks on arbitrary JSON text (the layer below the cipher, which the
// protected-text target can hardly reach by chance).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/system/Log.h"
#include "fuzz/storage/FuzzCheck.h"
#include "storage/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (engine::Log::setSink([](engine::Log::Level, const std::string&) {}), true);
    (void)quiet;
    auto level = LevelFile::fromJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!level)
        return 0;
    for (int v : level->getMatrix())
        FUZZ_CHECK(v >= LevelFile::kRandomCell && v < LevelFile::kPictureCount);
    FUZZ_CHECK(LevelFile::fromJson(level->toJson()) == level);
    level->contentProblems();
    return 0;
}
