#pragma once

#include <string>

#include "app/AppOptions.h"
#include "engine/scene/ApplicationListener.h"

namespace app {

// Runs the desktop app: sets up files, the view (a window, or offscreen when headless), sound
// and the resolution, then drives the frame loop until the window closes or the frame / time
// limit is reached. Losing focus or being minimised stops the frame loop and pauses the music
// until the window comes back.
class DesktopHost : public engine::ApplicationListener {
public:
    explicit DesktopHost(AppOptions options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // The process exit code: 0 when it ran (and any screenshot was written).
    int run();

    const AppOptions& getOptions() const { return options_; }
    // The content-server base URL in force (command line, else the build's).
    const std::string& getServerUrl() const { return serverUrl_; }

    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    // The asset root (the option, else ../assets from the executable) with the shared folder
    // "common" as search path; screens add their profile's folder.
    void setUpAssets();
    bool openView();
    void setUpResolution();
    void loop();

    AppOptions options_;
    std::string serverUrl_;
};

}  // namespace app
