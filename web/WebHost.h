#pragma once

#include <memory>
#include <string>

class AppDelegate;

namespace web {

// Runs the game in a browser page: loads the writable directory from the browser's storage, sets
// up the assets (the preloaded data file), the host bridge and the view (the page's canvas), then
// launches the game and drives it from the browser's frame loop. The page's visibility reaches the
// game as the trips to the background and back.
class WebHost {
public:
    static constexpr const char* kWritableDir = "/mimbo-kid";
    static constexpr const char* kAssetDir = "/assets";
    static constexpr const char* kPageTitle = "Mimbo Kid";
    // The frame of the page's canvas: the phone profile whose pictures the data file holds.
    static constexpr float kFrameWidth = 750;
    static constexpr float kFrameHeight = 1334;
    // Frames longer than this, once the game is interactive, are logged.
    static constexpr double kSlowFrameMs = 50;
    // A frame whose own work took less than this decodes one picture asked for ahead (a page has
    // no threads to decode them on).
    static constexpr double kDecodeAheadBelowMs = 8;
    // The canvas's drawing buffer has the screen's pixels, up to this many per frame pixel: the
    // pictures are drawn for the frame's size, so a larger buffer costs fill and shows no more.
    static constexpr double kMaxBufferScale = 2;

    static WebHost* getInstance();

    // Starts loading; the game starts when the writable directory is loaded.
    void start();

    // One frame of the browser's loop (also run at once when the page is hidden, so the game hears
    // of it before the browser stops the loop).
    void frame();

    // The probe's JSON (WebProbe) with this host's frame figures.
    std::string describe() const;
    // The longest frame is measured again from the next frame on (figures of one stretch of play).
    void resetFrameStats();

private:
    WebHost() = default;
    void launch();
    // Sizes the canvas's drawing buffer to the pixels it covers on the screen.
    void fitDrawingBuffer();

    std::string serverUrl_;
    std::unique_ptr<AppDelegate> delegate_;
    bool launched_ = false;
    bool softwareDrawing_ = false;  // no WebGL: slow frames are the rule, not news
    double lastMs_ = 0;
    long frames_ = 0;
    double worstFrameMs_ = 0;
    double firstFrameMs_ = -1;
    double interactiveMs_ = -1;
};

}  // namespace web
