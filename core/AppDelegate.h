#pragma once

#include "engine/scene/ApplicationListener.h"
#include "engine/system/Size.h"
#include "engine/system/Subscription.h"

// The application's hooks: the launch (view, remote configuration, device profile, resolution and
// layout constants, frame interval, the loading screen) and the trips to the background and back.
// The host creates one, calls applicationDidFinishLaunching once and registers it with the director
// for the background and foreground calls.
class AppDelegate : public engine::ApplicationListener {
public:
    static constexpr const char* kViewTitle = "Tolva4KidGame";
    // The game's name, as players see it (window title, analytics).
    static constexpr const char* kGameName = "Mimbo Kid";

    AppDelegate() = default;
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Optional, before the host makes its view: picks the device profile for the frame and starts
    // reading the first screens' pictures on a worker thread, so that opening the window and the
    // graphics context (the slow part of start-up) and decoding the pictures go side by side.
    static void prepare(const engine::Size& framePixels);
    // False when no view can be made.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    // The screen flow hears the configuration's verdict while this lives.
    engine::Subscription configListener_;
};
