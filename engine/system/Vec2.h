/*
 * Supplies value arithmetic and length for pairs of floats; the arithmetic operators return new
 * values, except += and -=, which change the object.
 */
#pragma once

#include <cmath>

namespace engine {

// A 2-D point or vector in design units (origin at the lower left, y up).
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { return *this = *this + o; }
    Vec2& operator-=(const Vec2& o) { return *this = *this - o; }
    // Exact comparison without tolerance: results that differ only by rounding are unequal, and a
    // NaN component makes a vector unequal to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    // hypot avoids the overflow that squaring large components could cause.
    float length() const { return std::hypot(x, y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    bool equals(const Vec2& o) const { return *this == o; }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

// Defined outside the struct because a constexpr object needs its type to be complete.
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};

}  // namespace engine
