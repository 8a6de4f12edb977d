#pragma once

// How a tile widget reacts to taps and swipes.
enum class MatrixMenuItemState : int {
    ACTIVE = 1,
    // Ignores taps and swipes; the hint locks every tile that is not part of it.
    LOCKED = 2,
    // About to be activated by a swipe: an activation then never deselects the selected tile.
    SWIPED = 5,
};
