// The level reader on arbitrary file contents: never crashes, and what it accepts is a checked
// level that survives writing and reading again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/system/Log.h"
#include "fuzz/storage/FuzzCheck.h"
#include "storage/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (engine::Log::setSink([](engine::Log::Level, const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto level = LevelFile::fromProtectedText(text);
    if (!level)
        return 0;
    FUZZ_CHECK(level->getRows() >= 1 && level->getRows() <= LevelFile::kMaxSide);
    FUZZ_CHECK(level->getColumns() >= 1 && level->getColumns() <= LevelFile::kMaxSide);
    FUZZ_CHECK(level->getMatrix().size() == static_cast<size_t>(level->getRows() * level->getColumns()));
    FUZZ_CHECK(LevelFile::fromProtectedText(level->toProtectedText()) == level);
    return 0;
}
