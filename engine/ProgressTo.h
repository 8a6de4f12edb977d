#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Changes a ProgressTimer's percentage from its current value to another.
class ProgressTo : public ActionInterval {
public:
    static RefPtr<ProgressTo> create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0, to_ = 0;
};

}  // namespace engine
