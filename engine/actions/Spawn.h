/*
 * A group of actions sharing one clock: starting it starts them together, and later updates and
 * stops reach only those still running.
 */
#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions together; its duration is the longest of theirs.
class Spawn : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... A>
    [[nodiscard]] static RefPtr<Spawn> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // One flag per action, set up on start; while it is empty, stop() has no action to stop.
    std::vector<bool> finished_;
};

}  // namespace engine
