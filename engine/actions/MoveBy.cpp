/*
 * Slides a node by an offset, computing each position from the one read at start, so rounding does
 * not build up from update to update.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    auto a = makeWithDuration<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (target_)
        target_->setPosition(start_ + delta_ * t);
}

}  // namespace engine
