#pragma once

#include <cstdint>

namespace engine {

// An opaque colour, 0-255 per channel.
struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t rr, std::uint8_t gg, std::uint8_t bb) : r(rr), g(gg), b(bb) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    // Channel by channel product, rounded down: a tint applied to a colour.
    constexpr Color3B operator*(const Color3B& o) const {
        return Color3B(std::uint8_t(r * o.r / 255), std::uint8_t(g * o.g / 255), std::uint8_t(b * o.b / 255));
    }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B GRAY;  // the usual tint of a pressed picture
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

}  // namespace engine
