/*
 * Turns the frame times added up since the start into a clamped progress for update.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.f);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // A zero duration yields 1 without dividing; with duration 2 and elapsed 0.5, t is 0.25.
    float t = duration_ > 0 ? float(std::min(1.0, std::max(0.0, elapsed_ / duration_))) : 1.f;
    if (duration_ <= 0)
        elapsed_ = std::max(elapsed_, 0.0);
    update(t);
}

}  // namespace engine
