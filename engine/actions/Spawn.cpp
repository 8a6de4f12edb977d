/*
 * Starts its actions together and gives them the same elapsed time, each scaled to its own length,
 * so shorter ones finish early.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::erase(actions, nullptr);
    float total = 0;
    for (auto& a : actions)
        total = std::max(total, a->getDuration());
    auto s = makeWithDuration<Spawn>(total);
    s->actions_ = std::move(actions);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::update(float t) {
    double now = double(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i] || !target_)
            continue;
        RefPtr<FiniteTimeAction> a = actions_[i];
        float d = a->getDuration();
        // An action of length 1 in a group of length 4 is updated at 0.5 when t = 0.125 and
        // finishes at t = 0.25.
        if (t >= 1 || now >= d) {
            // Marked first, so if the update leads to stop() on this group, the action is stopped
            // once, below.
            finished_[i] = true;
            a->update(1);
            a->stop();
        } else {
            a->update(float(now / d));
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_.empty() && !finished_[i])
            actions_[i]->stop();
    ActionInterval::stop();
}

}  // namespace engine
