#include "engine/actions/Stepped.h"

#include <algorithm>

namespace engine {

RefPtr<Stepped> Stepped::create(const RefPtr<Action>& action, float stepsPerSecond) {
    RefPtr<Stepped> s(new Stepped);
    s->inner_ = action;
    s->period_ = stepsPerSecond > 0 ? 1.0 / stepsPerSecond : 0;
    return s;
}

void Stepped::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    gathered_ = 0;
    wait_ = period_;
    if (inner_)
        inner_->startWithTarget(target);
}

void Stepped::step(float dt) {
    if (!inner_ || !target_)
        return;
    gathered_ += dt;
    wait_ -= dt;
    // Stepped now unless the next tick (as long as this one) comes nearer the time due.
    if (wait_ > dt / 2)
        return;
    const float due = float(gathered_);
    gathered_ = 0;
    wait_ = period_;
    RefPtr<Action> inner = inner_;
    inner->step(due);
}

void Stepped::stop() {
    if (inner_)
        inner_->stop();
    Action::stop();
}

double Stepped::secondsAtRest() const {
    const double inner = inner_ ? inner_->secondsAtRest() : 0;
    // No step before the inner action would change anything, nor before the tick that comes with
    // at most half its own length left of the wait: two thirds of the wait from now at the earliest.
    return std::max({inner, wait_ * 2 / 3, 0.0});
}

}  // namespace engine
