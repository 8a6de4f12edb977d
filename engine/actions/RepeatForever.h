#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// Restarts an action whenever it ends, carrying over the time past its end; never done.
class RepeatForever : public Action {
public:
    [[nodiscard]] static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    double secondsAtRest() const override { return inner_ ? inner_->secondsAtRest() : 0; }
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
