#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action a number of times in a row.
class Repeat : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerStarted_ = false;
};

}  // namespace engine
