#pragma once

#include <memory>
#include <string>

#include "app/AppOptions.h"

class AppDelegate;

namespace engine {
class FolderLock;
}

namespace app {

class AutoPlayer;
class ScreenRecorder;

// Runs the desktop game: sets up files, the view (a window, or offscreen when headless) and sound,
// launches the game through its application hooks, then drives the frame loop until the window
// closes or the frame / time limit is reached.
class DesktopHost {
public:
    explicit DesktopHost(AppOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // The process exit code: 0 when it ran (and any screenshot was written).
    int run();
    // What run() does before its frame loop: the exit code when the game cannot start, else 0
    // with the game launched and its view open (tests look at the window it made).
    int start();
    // What run() does between the two: frames until the window closes or a limit of the options
    // (frames, seconds, the first interactive screen) is reached. The window gets its icon once the
    // first screen is up.
    void loop();
    // What run() does after its frame loop: the screenshot, then everything shut down; the exit code.
    int finish();

    const AppOptions& getOptions() const { return options_; }
    // The content-server base URL in force (command line, else the build's).
    const std::string& getServerUrl() const { return serverUrl_; }

private:
    // The asset root (the option, else ../assets from the executable) with the shared folder
    // "common" as search path; screens add their profile's folder.
    void setUpAssets();
    bool openView();
    // One game per writable folder: false (and a line why) when another game holds it.
    bool lockWritableFolder();
    void setWindowIcon();

    AppOptions options_;
    std::string serverUrl_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<AutoPlayer> autoPlayer_;
    std::unique_ptr<ScreenRecorder> recorder_;
    std::unique_ptr<engine::FolderLock> folderLock_;
};

}  // namespace app
