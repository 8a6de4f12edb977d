// Any configuration text from the server leaves the configuration within its bounds: a level count in
// 0 ... 999 and a level prefix that is a plain file-name part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "fuzz/storage/FuzzCheck.h"
#include "storage/GameConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Settings written by the configuration go to a folder of this run, never the player's own.
    char folder[] = "/tmp/mimbo-fuzz-config-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    engine::FileUtils::getInstance()->setWritablePath(std::string(folder) + "/");
    engine::Log::setSink([](engine::Log::Level, const std::string&) {});
    GameConfig::setContentServerUrl("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Splitting keeps every character but the separators: joining the fields gives the text back.
    const std::vector<std::string> fields = GameConfig::split(text, '#');
    std::string joined = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i)
        joined += "#" + fields[i];
    FUZZ_CHECK(joined == text);

    GameConfig* config = GameConfig::getInstance();
    config->applyServerText(text);
    FUZZ_CHECK(config->getNumberOfLevels() >= 0 &&
               config->getNumberOfLevels() <= GameConfig::kMaxNumberOfLevels);
    FUZZ_CHECK(GameConfig::isPlainFileNamePart(config->getLevelPrefix()));
    return 0;
}
