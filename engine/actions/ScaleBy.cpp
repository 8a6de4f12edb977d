/*
 * Multiplies the scale read at start, axis by axis, so uneven scales keep their ratio: 1 and 2
 * with a factor of 3 end at 3 and 6.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    auto a = makeWithDuration<ScaleBy>(duration);
    a->factor_ = factor;
    return a;
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (!target_)
        return;
    target_->setScaleX(lerp(startX_, startX_ * factor_, t));
    target_->setScaleY(lerp(startY_, startY_ * factor_, t));
}

}  // namespace engine
