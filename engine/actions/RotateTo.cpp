/*
 * Turns a node to an angle by at most half a turn, choosing the direction when the action starts.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = makeWithDuration<RotateTo>(duration);
    a->end_ = degrees;
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the difference of -340 becomes 20, so end_ is rewritten as 370.
    float diff = std::fmod(end_ - start_, 360.f);
    if (diff > 180)
        diff -= 360;
    if (diff < -180)
        diff += 360;
    end_ = start_ + diff;
}
void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(lerp(start_, end_, t));
}

}  // namespace engine
