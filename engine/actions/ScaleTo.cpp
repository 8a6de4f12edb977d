/*
 * Brings both axes linearly to one common scale. Each axis keeps its own start value, since the
 * two may differ, so a stretched node evens out on the way.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    auto a = makeWithDuration<ScaleTo>(duration);
    a->endX_ = a->endY_ = scale;
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_)
        return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

}  // namespace engine
