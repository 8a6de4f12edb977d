/*
 * Turns a node by a number of degrees from the rotation read at start. The angle is not wrapped
 * here, so 720 asks for two turns.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    auto a = makeWithDuration<RotateBy>(duration);
    a->delta_ = degrees;
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

}  // namespace engine
