#pragma once

// The play state of the game being played.
enum class GameState : int {
    IDLE = 0,
    STARTING = 1,
    PLAYING = 2,
    PAUSED = 3,
};
