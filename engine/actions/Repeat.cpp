/*
 * Maps its own time onto successive runs of one inner action, starting and stopping it anew for
 * each.
 */
#include "engine/actions/Repeat.h"

namespace engine {

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    auto r = makeWithDuration<Repeat>(action ? action->getDuration() * float(times) : 0);
    r->inner_ = action;
    r->times_ = times;
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerStarted_ = false;
}

void Repeat::update(float t) {
    if (!inner_)
        return;
    double d = inner_->getDuration();
    double now = double(t) * duration_;
    while (done_ < times_ && target_) {
        if (!innerStarted_) {
            inner_->startWithTarget(getOriginalTarget());
            innerStarted_ = true;
        }
        double end = (done_ + 1) * d;
        // With d = 2 and three runs, now = 5 finishes the runs ending at 2 and 4 and updates the
        // third at 0.5. A zero d finishes here too, so the division below never meets it.
        if (t >= 1 || now >= end) {
            inner_->update(1);
            inner_->stop();
            ++done_;
            innerStarted_ = false;
            continue;
        }
        inner_->update(float((now - done_ * d) / d));
        return;
    }
}

void Repeat::stop() {
    // Finished runs were already stopped in update.
    if (inner_ && innerStarted_)
        inner_->stop();
    ActionInterval::stop();
}

}  // namespace engine
