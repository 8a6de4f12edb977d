#pragma once

#include <string>

// What the page shows, as JSON for the browser tests and figures: the screen and popup, the
// selected level, its board size and state, the total of the best scores, the places (canvas
// pixels, origin top left) of the buttons a player presses next and of a pair of tiles that can be
// matched, the sound switches, the frame times and whether frames are drawn area by area.
class WebProbe {
public:
    // "loading", "lobby", "map", "game" or "", with "-settings", "-help", "-won", "-lost" or "-pause"
    // when that popup is on top.
    static std::string screenName();
    static std::string describe(double firstFrameMs, double interactiveMs, long frames, double worstFrameMs);
};
