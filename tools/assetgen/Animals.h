#pragma once

#include <cairo.h>

namespace assetgen {

// The twenty tile pictures: one friendly animal each, with its own outline shape and main colour
// so that they stay apart in grey and for colour-blind players.
class Animals {
public:
    static constexpr int kCount = 20;
    static const char* name(int index);
    // Draws animal index into the square (0, 0)-(100, 100) of cr's user space, transparent around it.
    static void draw(cairo_t* cr, int index);
};

}  // namespace assetgen
