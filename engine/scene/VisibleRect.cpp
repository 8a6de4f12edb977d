/*
 * Turns the Director's current visible origin and size into a rectangle and picks corner, edge and
 * centre points from it. Every method goes through getVisibleRect, which asks the Director again
 * on each call, so nothing is cached here and a changed view shows in the next call.
 */
#include "engine/scene/VisibleRect.h"

#include "engine/scene/Director.h"

namespace engine {

Rect VisibleRect::getVisibleRect() {
    Director* d = Director::getInstance();
    return Rect(d->getVisibleOrigin(), d->getVisibleSize());
}
Vec2 VisibleRect::origin() {
    return getVisibleRect().origin;
}
Size VisibleRect::size() {
    return getVisibleRect().size;
}
Vec2 VisibleRect::center() {
    Rect r = getVisibleRect();
    return {r.getMidX(), r.getMidY()};
}
Vec2 VisibleRect::left() {
    Rect r = getVisibleRect();
    return {r.getMinX(), r.getMidY()};
}
Vec2 VisibleRect::right() {
    Rect r = getVisibleRect();
    return {r.getMaxX(), r.getMidY()};
}
// The y axis points up: the top edge is the maximum y, and bottom() takes the minimum.
Vec2 VisibleRect::top() {
    Rect r = getVisibleRect();
    return {r.getMidX(), r.getMaxY()};
}
Vec2 VisibleRect::bottom() {
    Rect r = getVisibleRect();
    return {r.getMidX(), r.getMinY()};
}
Vec2 VisibleRect::leftTop() {
    Rect r = getVisibleRect();
    return {r.getMinX(), r.getMaxY()};
}
Vec2 VisibleRect::rightTop() {
    Rect r = getVisibleRect();
    return {r.getMaxX(), r.getMaxY()};
}
Vec2 VisibleRect::leftBottom() {
    return getVisibleRect().origin;
}
Vec2 VisibleRect::rightBottom() {
    Rect r = getVisibleRect();
    return {r.getMaxX(), r.getMinY()};
}

}  // namespace engine
