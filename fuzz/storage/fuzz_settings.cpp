// The settings file on any content (a damaged or edited file): reading never crashes, what it
// accepts reads the same once written again, and any key and value survive writing and reading.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/system/UserDefault.h"
#include "fuzz/storage/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    std::string reason;
    if (engine::UserDefault::parseText(text, values, reason)) {
        std::map<std::string, std::string> again;
        FUZZ_CHECK(engine::UserDefault::parseText(engine::UserDefault::formatText(values), again, reason));
        FUZZ_CHECK(again == values);
    } else {
        FUZZ_CHECK(!reason.empty());
    }

    // The input split in two as one key and its value.
    const std::map<std::string, std::string> entry{{text.substr(0, size / 2), text.substr(size / 2)}};
    std::map<std::string, std::string> back;
    FUZZ_CHECK(engine::UserDefault::parseText(engine::UserDefault::formatText(entry), back, reason));
    FUZZ_CHECK(back == entry);
    return 0;
}
