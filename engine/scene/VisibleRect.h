#pragma once

#include "engine/system/Rect.h"
#include "engine/system/Vec2.h"

namespace engine {

// The visible area of the running frame in design units: origin, size, centre and edges.
class VisibleRect {
public:
    static Rect getVisibleRect();
    static Vec2 origin();
    static Size size();
    static Vec2 center();
    static Vec2 left();    // middle of the left edge
    static Vec2 right();   // middle of the right edge
    static Vec2 top();     // middle of the top edge
    static Vec2 bottom();  // middle of the bottom edge
    static Vec2 leftTop();
    static Vec2 rightTop();
    static Vec2 leftBottom();
    static Vec2 rightBottom();
};

}  // namespace engine
