#include "storage/MapLoader.h"

#include "engine/system/Log.h"
#include "storage/DataTransfer.h"
#include "storage/GameConfig.h"

namespace {
std::unique_ptr<MapLoader>& instanceSlot() {
    static std::unique_ptr<MapLoader> instance;
    return instance;
}
}  // namespace

MapLoader* MapLoader::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new MapLoader());
    return slot.get();
}

void MapLoader::resetForTests() {
    instanceSlot().reset();
}

MapLoader::MapLoader() : delegate_(std::make_unique<MapDataTransferDelegate>()) {}

MapLoader::~MapLoader() {
    if (transfer_)
        transfer_->cancel();
}

bool MapLoader::isDownloading() const {
    // Between two files too, while the one that came is stored on a thread of its own.
    return (transfer_ && transfer_->isPending()) || delegate_->isStoring();
}

void MapLoader::load() {
    delegate_->onTransferFailed("");
}

std::string MapLoader::getDownloadUrl(int n) {
    return GameConfig::getContentServerUrl() + "maps/map_" + std::to_string(n) + ".data";
}

void MapLoader::download() {
    const int n = downloadeds_ + 1;
    if (GameConfig::getContentServerUrl().empty() || n > GameConfig::getInstance()->getNumberOfLevels()) {
        // No server, or no level left to fetch: deliver as a finished chain does, without a request.
        MLOG("no level file to download (level %d of %d)", n, GameConfig::getInstance()->getNumberOfLevels());
        delegate_->onTransferFailed("");
        return;
    }
    if (transfer_)
        transfer_->cancel();  // one transfer at a time
    transfer_ = DataTransfer::create(getDownloadUrl(n));
    transfer_->setDelegate(delegate_.get());
    transfer_->active();
}
