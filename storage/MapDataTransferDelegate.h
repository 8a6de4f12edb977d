#pragma once

#include <string>
#include <vector>

#include "engine/system/ListenerList.h"
#include "engine/system/Subscription.h"
#include "storage/DataTransferDelegate.h"

// What to do with a level file transfer: store a downloaded level (only when it is a level) and go
// on with the chain, or deliver the selected level's file to the game.
class MapDataTransferDelegate final : public DataTransferDelegate {
public:
    MapDataTransferDelegate();

    // The game's side: receives the path of the selected level's file while registered.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onMapPointLoaded(const std::string& path) = 0;
    };

    // Registers listener for onMapPointLoaded as long as the returned handle lives (keep it as a
    // member of the listener).
    [[nodiscard]] engine::Subscription addListener(Listener* listener) { return listeners_.add(listener); }
    bool hasListeners() const { return !listeners_.empty(); }

    // The downloaded copy of level n: writable directory + level prefix + n + ".data".
    std::string getPath(int n) const;
    // The shipped file of level n among the assets: "data/map_<n>.data".
    static std::string getShippedPath(int n);
    // The downloaded copy of level n when it exists, else the shipped file.
    std::string existingPath(int n) const;
    // How many levels from level 1 on have a file (downloaded or shipped), up to the first that has
    // none and at most upTo: the levels a player can be offered, whatever the configuration claims.
    int heldLevels(int upTo);

    void onTransferSuccess(const std::vector<std::uint8_t>& bytes) override;
    // A downloaded file is being checked and written, and the chain goes on once it is.
    bool isStoring() const { return storing_; }
    void onTransferFailed(const std::string& message) override;

private:
    // What storing a downloaded file came to.
    struct Stored {
        bool level = false;    // it is a level file
        std::string problem;   // why not
        bool written = false;  // and it replaced the copy
    };
    // Checks and writes a downloaded file; safe on any thread.
    static Stored store(const std::vector<std::uint8_t>& bytes, const std::string& path);
    // Back on the main thread: the chain goes on, or the selected level is delivered.
    void afterStoring(int n, const std::string& path, const Stored& stored);
    void deliver(const std::string& path);

    engine::ListenerList<Listener> listeners_;
    // Levels 1..heldKnown_ have a file (files are replaced, never removed); the ones after are looked
    // for at each question, so a download or a later search path is seen.
    int heldKnown_ = 0;
    unsigned generation_ = 0;  // tells a file stored for an earlier loader's chain from this one's
    bool storing_ = false;
};
