#pragma once

#include <functional>
#include <string>

namespace engine {

// The browser build's writable directory: a folder kept in the browser's IndexedDB (IDBFS). Files
// live in memory while the page runs, as written by the usual file code (settings, the SQLite
// database, downloaded levels); every change under the folder is noticed and the folder is saved
// to IndexedDB after the frame in which it happened, so a closed tab loses nothing the desktop
// would keep. Main thread only; exists only in the browser build.
class WebStorage {
public:
    // Mounts the folder and loads what the browser kept of it; ready(ok) follows once it is loaded
    // (false: nothing could be loaded, the folder starts empty and is still saved).
    static void mount(const std::string& dir, std::function<void(bool ok)> ready);
    // Starts saving the folder when something changed since the last save. One save at a time;
    // changes made during a save are saved by the next call after it.
    static void saveIfChanged();
    // Something is changed and not yet saved, or a save is running.
    static bool hasUnsavedChanges();
    // Saves completed since the start (tests).
    static int savedCount();
};

}  // namespace engine
