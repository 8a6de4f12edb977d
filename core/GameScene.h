#pragma once

// Which screen is showing.
enum class GameScene : int {
    NONE = 0,
    LOBBY = 1,
    MAP = 2,
    GAME = 3,
};
