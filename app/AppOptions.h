#pragma once

#include <string>

#include "engine/system/Size.h"

namespace app {

// What the command line asked for.
struct AppOptions {
    engine::Size framePixels{750, 1334};  // the emulated device's screen
    std::string frameName = "iphone6";
    float windowScale = 0;    // 0: as large as fits the display, at most the frame's own size
    std::string assetDir;     // empty: the "assets" folder beside the app's folder
    std::string writableDir;  // empty: the engine's default (XDG data directory)
    std::string serverUrl;    // empty: the build's content-server URL
    // Where decoded pictures are kept between runs; empty: the XDG cache folder in a window, none
    // headless (tests write nothing outside their folders).
    std::string pictureCacheDir;
    bool noPictureCache = false;
    bool headless = false;
    long frames = -1;     // stop after this many frames; -1: no limit
    double seconds = -1;  // stop after this much time; -1: no limit
    std::string screenshot;
    int autoplay = 0;                  // levels to play by taps, then quit; 0: a player plays
    double autoplayWait = 0;           // seconds each new board is left untouched by the autoplay
    bool redrawWhole = false;          // every frame drawn whole (timing whole frames)
    std::string screenshotsDir;        // a PNG of each screen and popup reached goes here
    bool quitWhenInteractive = false;  // quit once the lobby or the map has been drawn (start-up timing)
    bool frameStats = false;           // print the frame count and the longest frame when quitting
    bool verbose = false;              // informational log lines on the terminal too
    bool help = false;
};

}  // namespace app
