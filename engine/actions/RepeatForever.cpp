#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionInterval.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
    RefPtr<RepeatForever> r(new RepeatForever);
    r->inner_ = action;
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_)
        return;
    RefPtr<FiniteTimeAction> inner = inner_;
    inner->step(dt);
    // Carry the time past the inner action's end into its next run (a few runs at most per step;
    // a zero-length action runs once per step).
    for (int i = 0; i < 64 && target_ && inner->isDone(); ++i) {
        double over = 0;
        if (auto* iv = dynamic_cast<ActionInterval*>(inner.get()))
            over = iv->getElapsed() - iv->getDuration();
        inner->stop();
        if (!target_)
            return;
        inner->startWithTarget(target_);
        if (over <= 0 || inner->getDuration() <= 0)
            break;
        inner->step(float(over));
    }
}

void RepeatForever::stop() {
    if (inner_)
        inner_->stop();
    Action::stop();
}

}  // namespace engine
