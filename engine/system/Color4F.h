/*
 * Stores a colour as four floats, opaque white by default, and converts byte colours to that
 * scale.
 */
#pragma once

#include "engine/system/Color4B.h"

namespace engine {

// A colour with alpha, 0-1 per channel.
struct Color4F {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Dividing by 255 maps 0 to 0, 51 to 0.2 and 255 to 1.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace engine
