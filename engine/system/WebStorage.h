#pragma once

#include <functional>
#include <string>

namespace engine {

// The browser build's writable directory: a folder kept in the browser's IndexedDB (IDBFS). Files
// live in memory while the page runs, as written by the usual file code (settings, the SQLite
// database, downloaded levels); every change under the folder is noticed and the folder is saved
// to IndexedDB after the frame in which it happened, so a closed tab loses nothing the desktop
// would keep. Main thread only; exists only in the browser build.
//
// A save that fails (storage full, the database gone) is tried again after a growing delay, not
// every frame. The page hears of each kind of trouble once, through Module.onStorageProblem(kind):
// "unavailable" (no IndexedDB: nothing is kept), "refused" (the database did not open: nothing is
// kept), "failed" (a save failed) or "full" (a save failed for want of space).
//
// One small file (the settings) is also copied to the page's own storage (localStorage) each time
// it is replaced, which is written at once: a browser closed before IndexedDB has saved keeps it.
// Each copy carries a sequence number, also kept beside the file in the folder; at the start the
// copy with the higher number wins.
class WebStorage {
public:
    // Mounts the folder and loads what the browser kept of it; ready(ok) follows once it is loaded
    // (false: there is no storage or it refused to open; the folder starts empty and is not saved
    // for the page's life, so a database that opens later is never overwritten by an empty
    // folder). mirroredFile names the small file under dir that is also copied to the page's
    // storage; it is replaced by renaming a new file over it, as the settings store does.
    static void mount(const std::string& dir, const std::string& mirroredFile,
                      std::function<void(bool ok)> ready);
    // Starts saving the folder when something changed since the last save. One save at a time;
    // changes made during a save are saved by the next call after it; after a failed save the
    // calls do nothing until the retry delay has passed.
    static void saveIfChanged();
    // Something is changed and not yet saved, or a save is running (never while nothing is saved).
    static bool hasUnsavedChanges();
    // Saves completed since the start (tests).
    static int savedCount();
};

}  // namespace engine
