/*
 * Holds the target binding shared by actions and the stepping that turns frame time into update
 * calls. A start binds the target and resets progress; interval steps then pass a growing t, while
 * instant ones pass 1 once per start.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

// Empty, so an action with no effect on its target, such as a delay, need not override it.
void Action::update(float) {}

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
    float t = duration_ > 0 ? float(std::min(1.0, std::max(0.0, elapsed_ / duration_))) : 1.f;
    if (duration_ <= 0)
        elapsed_ = std::max(elapsed_, 0.0);
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_)
        return;
    done_ = true;
    update(1);
}

}  // namespace engine
