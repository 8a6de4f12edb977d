#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Runs an action on a coarser clock: it is stepped about stepsPerSecond times a second, at the
// tick nearest each step's time, with all the time gathered since its last step. A small, slow
// motion (a button's wiggle) then changes its node, and so the drawn frame, fewer times a second;
// with ticks at a multiple of that rate, it shows every second or third frame of the same motion.
class Stepped : public Action {
public:
    [[nodiscard]] static RefPtr<Stepped> create(const RefPtr<Action>& action, float stepsPerSecond);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return !inner_ || inner_->isDone(); }
    double secondsAtRest() const override;
    Action* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<Action> inner_;
    double period_ = 0;
    double gathered_ = 0;  // time not yet handed to the inner action
    double wait_ = 0;      // until its next step is due
};

}  // namespace engine
