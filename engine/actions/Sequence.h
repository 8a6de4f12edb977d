#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions one after another; its duration is the sum of theirs. A step that crosses the
// end of one action finishes it and carries the rest of the time into the next.
class Sequence : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... A>
    [[nodiscard]] static RefPtr<Sequence> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    // Up to the end of the waits (delays) it is in.
    double secondsAtRest() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
