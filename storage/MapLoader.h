#pragma once

#include <memory>
#include <string>

#include "engine/system/RefPtr.h"
#include "engine/system/Subscription.h"
#include "storage/MapDataTransferDelegate.h"

class DataTransfer;

// The level file source: hands the selected level's file to the game (a downloaded copy before the
// shipped one) and, when the level set changed, downloads every level file one after another.
class MapLoader {
public:
    static MapLoader* getInstance();

    // Delivers the selected level's file, never touching the network.
    void load();
    // Downloads the next level (numberLevelDownloadeds() + 1); each stored file starts the next one.
    void download();

    int numberLevelDownloadeds() const { return downloadeds_; }
    void increaseLevelDownloadeds() { ++downloadeds_; }

    MapDataTransferDelegate* getDelegate() const { return delegate_.get(); }
    // Where delivered paths go (the game controller), as long as the returned handle lives.
    [[nodiscard]] engine::Subscription addListener(MapDataTransferDelegate::Listener* listener) {
        return delegate_->addListener(listener);
    }
    // True while a level file is on its way.
    bool isDownloading() const;

    // Download address of level n: content server + "maps/map_<n>.data".
    static std::string getDownloadUrl(int n);

    static void resetForTests();

    MapLoader(const MapLoader&) = delete;
    MapLoader& operator=(const MapLoader&) = delete;
    ~MapLoader();

private:
    MapLoader();

    std::unique_ptr<MapDataTransferDelegate> delegate_;
    int downloadeds_ = 0;
    // The transfer in flight; cancelled when the loader goes, so no answer reaches a dead delegate.
    engine::RefPtr<DataTransfer> transfer_;
};
