// The level file reader of GameManager: level text -> checked level -> game state, with the
// random cells filled in pairs.
#include <vector>

#include "core/GameManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "storage/LevelFile.h"

namespace {
// A picture for one random pair: from a random start downwards, then upwards, the first picture
// that occurs at most 3 times so far; -1 (the pair stays empty) when every picture has 4 or more.
int pictureForPair(const int (&counts)[LevelFile::kPictureCount]) {
    const int start = static_cast<int>(engine::Random::below(LevelFile::kPictureCount));
    for (int p = start; p >= 0; --p)
        if (counts[p] <= 3)
            return p;
    for (int p = start + 1; p < LevelFile::kPictureCount; ++p)
        if (counts[p] <= 3)
            return p;
    return LevelFile::kEmptyCell;
}

std::vector<int> fillRandomCells(std::vector<int> cells) {
    int counts[LevelFile::kPictureCount] = {};
    std::vector<size_t> random;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int v = cells[i];
        if (v >= 0 && v < LevelFile::kPictureCount)
            ++counts[v];
        if (v == LevelFile::kRandomCell)
            random.push_back(i);
    }
    auto takeOne = [&random]() {
        const size_t k = engine::Random::below(static_cast<std::uint32_t>(random.size()));
        const size_t cell = random[k];
        random.erase(random.begin() + static_cast<std::ptrdiff_t>(k));
        return cell;
    };
    while (random.size() >= 2) {
        const int picture = pictureForPair(counts);
        if (picture != LevelFile::kEmptyCell)
            counts[picture] += 2;
        cells[takeOne()] = picture;
        cells[takeOne()] = picture;
    }
    // A lone random cell has no partner: it stays empty so the board can still be cleared.
    if (!random.empty()) {
        MLOG("odd random cell %d stays empty", static_cast<int>(random.front()));
        cells[random.front()] = LevelFile::kEmptyCell;
    }
    return cells;
}
}  // namespace

bool GameManager::readJsonFile(const std::string& path) {
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        MLOG("cannot read level: no file %s", path.c_str());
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
    MLOG("%s", json->c_str());

    setBackgroundFile(level->getBackground());
    setTime3Star(level->getTime3Star());
    setTime2Star(level->getTime2Star());
    setTotalTime(level->getTime());
    setTime(level->getTime());
    setMatrixRow(level->getRows());
    setMatrixColumn(level->getColumns());
    setMatrixData(fillRandomCells(level->getMatrix()));
    return true;
}
