/*
 * Maps its own time onto a list of actions, starting each one only when the time reaches it and
 * stopping it before the next begins. current_ and currentStarted_ mark the place between updates.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"

namespace engine {

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Null entries go first, as the loops below call through each pointer unchecked.
    std::erase(actions, nullptr);
    float total = 0;
    for (auto& a : actions)
        total += a->getDuration();
    auto s = makeWithDuration<Sequence>(total);
    s->actions_ = std::move(actions);
    return s;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    double now = double(t) * duration_;
    double start = 0;
    for (size_t i = 0; i < current_; ++i)
        start += actions_[i]->getDuration();
    // Finish every action whose end the time has passed, then advance the one it is in.
    while (current_ < actions_.size()) {
        Node* target = getOriginalTarget();
        if (!target_)
            return;  // stopped from inside a child
        FiniteTimeAction* a = actions_[current_].get();
        RefPtr<FiniteTimeAction> keep(a);
        double end = start + a->getDuration();
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        // With lengths 1 and 2, now = 1.5 finishes the first and updates the second at 0.25. At t
        // = 1 the rest finish whatever rounding left in now.
        bool finished = t >= 1 || now >= end;
        if (finished) {
            a->update(1);
            // If the child's update stopped this sequence, stop() has already stopped the child.
            if (!target_)
                return;
            a->stop();
            ++current_;
            currentStarted_ = false;
            start = end;
            continue;
        }
        a->update(float((now - start) / a->getDuration()));
        return;
    }
}

// With leading delays of 1 and 2 and 0.5 elapsed, this gives 2.5; when the current action is no
// DelayTime it gives 0.
double Sequence::secondsAtRest() const {
    double end = 0;
    for (size_t i = 0; i < current_; ++i)
        end += actions_[i]->getDuration();
    size_t i = current_;
    for (; i < actions_.size() && dynamic_cast<const DelayTime*>(actions_[i].get()); ++i)
        end += actions_[i]->getDuration();
    return i == current_ ? 0 : std::max(0.0, end - elapsed_);
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_)
        actions_[current_]->stop();
    ActionInterval::stop();
}

}  // namespace engine
