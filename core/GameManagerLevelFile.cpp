// The level file reader of GameManager: level text -> checked level -> game state, with the
// random cells filled in pairs.
#include "core/GameManager.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "storage/LevelFile.h"

bool GameManager::readJsonFile(const std::string& path) {
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        MLOG_WARN("cannot read level: no file %s", path.c_str());
        return false;
    }
    // An empty or unreadable file is refused by the decoding, with its own reason.
    return readJsonContent(files->getStringFromFile(path));
}

bool GameManager::readJsonContent(const std::string& text) {
    const auto json = LevelFile::decodeText(text);
    if (!json)
        return false;
    const auto level = LevelFile::fromJson(*json);
    if (!level)
        return false;
    MLOG_TRACE("%s", json->c_str());

    setBackgroundFile(level->getBackground());
    setTime3Star(level->getTime3Star());
    setTime2Star(level->getTime2Star());
    setTotalTime(level->getTime());
    setTime(level->getTime());
    setMatrixRow(level->getRows());
    setMatrixColumn(level->getColumns());
    setMatrixData(LevelFile::fillRandomCells(level->getMatrix(), engine::Random::below));
    return true;
}
