#pragma once

#include <memory>
#include <string>

#include "storage/MapDataTransferDelegate.h"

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
    // Where delivered paths go (the game controller); not owned.
    void setListener(MapDataTransferDelegate::Listener* listener) { delegate_->setListener(listener); }

    // Download address of level n: content server + "maps/map_<n>.data".
    static std::string getDownloadUrl(int n);

    static void resetForTests();

private:
    MapLoader();

    std::unique_ptr<MapDataTransferDelegate> delegate_;
    int downloadeds_ = 0;
};
