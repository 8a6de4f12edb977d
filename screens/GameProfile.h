#pragma once

#include <array>
#include <string>

#include "engine/system/Size.h"
#include "screens/GameParams.h"

// The device profiles and the start-up step that picks one from the window's pixel size: the asset
// search paths ("common", then the profile's directory), the content scale factor, the design
// resolution with the fixed-width policy, and the layout constants of GameParams.
class GameProfile {
public:
    // A profile's resource record: the largest frame it is chosen for, in pixels, and its asset
    // directory.
    struct tagResource {
        engine::Size size;
        char directory[100];
    };
    struct Row {
        tagResource resource;
        engine::Size designSize;
        void (GameParams::*initializer)();
    };
    static constexpr size_t kRowCount = 8;

    // Tried in this order; the first whose bound holds the frame in both dimensions wins.
    static const std::array<Row, kRowCount>& rows();

    // Picks the profile for the view's frame size and sets the search paths. A frame larger than
    // every row takes the last row (the largest pictures), with a warning.
    static void setResourceSearchResolution();
    // Content scale factor, design resolution and GameParams for the profile just picked; needs
    // setResourceSearchResolution first.
    static void applyResolution();
    // Both steps for a frame of the given pixel size (the launch hook and tests).
    static void setUp(const engine::Size& framePixels);

    // The current design size: 320 x 480 until a profile is picked.
    static engine::Size getDesignSize();
    // The picked row, or null before the choice.
    static const Row* getChosen();
    // The smaller of 1536 / design width and 2272 / design height.
    static float contentScaleFactorFor(const engine::Size& designSize);

    // Back to the state before start-up (tests choosing several profiles in one process).
    static void resetForTests();
};
