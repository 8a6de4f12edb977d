#pragma once

#include <cstdint>

// What the player is about to do; the game sets it on every resume and nothing reads it yet.
enum class UserAction : std::int32_t {
    NONE = 0,
    PLAY = 1,
};
