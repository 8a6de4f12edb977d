/*
 * Moves a node in a straight line to a fixed position, starting from wherever the node is when the
 * action starts, so a restart begins afresh from there.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    auto a = makeWithDuration<MoveTo>(duration);
    a->end_ = position;
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

}  // namespace engine
