#include "storage/MapDataTransferDelegate.h"

#include <algorithm>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "storage/GameConfig.h"
#include "storage/LevelFile.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"

namespace {
int selectedLevelNumber() {
    MapPoint* selected = MapManager::getInstance()->getSelected();
    return selected ? selected->getIndex() : 1;
}
}  // namespace

std::string MapDataTransferDelegate::getPath(int n) const {
    return engine::FileUtils::getInstance()->getWritablePath() + GameConfig::getInstance()->getLevelPrefix() +
           std::to_string(n) + ".data";
}

std::string MapDataTransferDelegate::getShippedPath(int n) {
    return "data/map_" + std::to_string(n) + ".data";
}

void MapDataTransferDelegate::deliver(const std::string& path) {
    if (listeners_.empty()) {
        MLOG_WARN("level file %s has no receiver", path.c_str());
        return;
    }
    listeners_.forEach([&path](Listener& listener) { listener.onMapPointLoaded(path); });
}

std::string MapDataTransferDelegate::existingPath(int n) const {
    std::string path = getPath(n);
    if (!engine::FileUtils::getInstance()->isFileExist(path))
        path = getShippedPath(n);
    return path;
}

int MapDataTransferDelegate::heldLevels(int upTo) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    while (heldKnown_ < upTo && files->isFileExist(existingPath(heldKnown_ + 1)))
        ++heldKnown_;
    return std::min(heldKnown_, upTo);
}

void MapDataTransferDelegate::onTransferFailed(const std::string& message) {
    // load() comes here with an empty text; a failed download always has its reason.
    if (!message.empty()) {
        const int n = MapLoader::getInstance()->numberLevelDownloadeds() + 1;
        MLOG_WARN("download of level %d failed (%s): %s", n, MapLoader::getDownloadUrl(n).c_str(),
                  message.c_str());
    }
    deliver(existingPath(selectedLevelNumber()));
}

void MapDataTransferDelegate::onTransferSuccess(const std::vector<std::uint8_t>& bytes) {
    MapLoader* loader = MapLoader::getInstance();
    const int n = loader->numberLevelDownloadeds() + 1;
    const std::string path = getPath(n);

    // An error page served as 200, or a cut-off file, must not replace a good copy: it would win over
    // the shipped file from then on.
    std::string problem;
    if (!LevelFile::fromProtectedText(std::string(bytes.begin(), bytes.end()), &problem)) {
        MLOG_WARN(
            "download of level %d failed (%s): downloaded level %d is not a level file (%s); keeping %s", n,
            MapLoader::getDownloadUrl(n).c_str(), n, problem.c_str(), path.c_str());
        deliver(existingPath(selectedLevelNumber()));
        return;
    }
    // A new file renamed into place: a crash leaves the old copy or the new one, never a mix.
    if (!engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size())) {
        MLOG_ERROR("can not create file %s", path.c_str());
        return;
    }
    loader->increaseLevelDownloadeds();
    if (loader->numberLevelDownloadeds() < GameConfig::getInstance()->getNumberOfLevels()) {
        loader->download();
        return;
    }
    // The selected level may lie beyond the downloaded set (fewer levels on the server than opened
    // here): its shipped file then, rather than a path to nothing.
    const int selected = selectedLevelNumber();
    const std::string delivered = existingPath(selected);
    if (delivered == getShippedPath(selected))
        MLOG("level %d has no downloaded copy; delivering %s", selected, delivered.c_str());
    deliver(delivered);
}
