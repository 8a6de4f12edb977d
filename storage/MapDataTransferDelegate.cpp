#include "storage/MapDataTransferDelegate.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "engine/system/MainThreadQueue.h"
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

MapDataTransferDelegate::MapDataTransferDelegate() {
    static std::atomic<unsigned> made{0};
    generation_ = ++made;
}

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
    const int n = MapLoader::getInstance()->numberLevelDownloadeds() + 1;
    std::string path = getPath(n);
#ifdef __EMSCRIPTEN__
    afterStoring(n, path, store(bytes, path));
#else
    // Checked (decrypted and parsed) and written with its fsyncs off the thread that draws: on a
    // busy disk an fsync alone takes tens of milliseconds, a frame lost at a file of the set.
    storing_ = true;
    std::thread([bytes, n, path = std::move(path), generation = generation_] {
        Stored stored = store(bytes, path);
        engine::MainThreadQueue::getInstance()->post([n, path, generation, stored = std::move(stored)] {
            // The chain goes on unless the loader it belonged to has gone meanwhile (tests).
            MapDataTransferDelegate* delegate = MapLoader::getInstance()->getDelegate();
            if (delegate->generation_ == generation)
                delegate->afterStoring(n, path, stored);
        });
    }).detach();
#endif
}

MapDataTransferDelegate::Stored MapDataTransferDelegate::store(const std::vector<std::uint8_t>& bytes,
                                                               const std::string& path) {
    Stored stored;
    // An error page served as 200, or a cut-off file, must not replace a good copy: it would win over
    // the shipped file from then on.
    stored.level =
        LevelFile::fromProtectedText(std::string(bytes.begin(), bytes.end()), &stored.problem).has_value();
    // A new file renamed into place: a crash leaves the old copy or the new one, never a mix.
    stored.written = stored.level && engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
    return stored;
}

void MapDataTransferDelegate::afterStoring(int n, const std::string& path, const Stored& stored) {
    storing_ = false;
    MapLoader* loader = MapLoader::getInstance();
    if (!stored.level) {
        MLOG_WARN(
            "download of level %d failed (%s): downloaded level %d is not a level file (%s); keeping %s", n,
            MapLoader::getDownloadUrl(n).c_str(), n, stored.problem.c_str(), path.c_str());
        deliver(existingPath(selectedLevelNumber()));
        return;
    }
    if (!stored.written) {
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
