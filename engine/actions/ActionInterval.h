#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action spread over a duration: each step maps the elapsed time to a progress t in [0, 1]
// and calls update(t). Subclass it and override update for a custom per-step change.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_ && started_; }
    double getElapsed() const { return elapsed_; }

protected:
    ActionInterval() = default;
    // For the create() functions of subclasses: a T of the given duration.
    template <typename T>
    static RefPtr<T> makeWithDuration(float duration) {
        RefPtr<T> a(new T);
        a->initWithDuration(duration);
        return a;
    }
    static float lerp(float a, float b, float t) { return a + (b - a) * t; }
    double elapsed_ = 0;
    bool started_ = false;
};

}  // namespace engine
