/*
 * Blends a node's opacity from its value at the start to a fixed goal.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    auto a = makeWithDuration<FadeTo>(duration);
    a->end_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounds to the nearest step: 0 to 255 at t = 0.5 is 127.5, set as 128.
    if (target_)
        target_->setOpacity(std::uint8_t(std::lround(lerp(start_, end_, t))));
}

}  // namespace engine
