#pragma once

namespace engine {

// Key codes of the key listener. The back key (a phone's back button, Escape on the desktop)
// is code 6.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    ESCAPE = 6,
    ENTER = 35,
    SPACE = 59,
    LEFT_ARROW = 26,
    RIGHT_ARROW = 27,
    UP_ARROW = 28,
    DOWN_ARROW = 29,
    MENU = 15,
    OTHER = 1000,
};

}  // namespace engine
