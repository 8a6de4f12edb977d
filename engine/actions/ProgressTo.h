#pragma once

#include "engine/actions/ProgressFromTo.h"

namespace engine {

// Changes a ProgressTimer's percentage from its current value to another.
class ProgressTo : public ProgressFromTo {
public:
    [[nodiscard]] static RefPtr<ProgressTo> create(float duration, float percentage);
    void startWithTarget(Node* target) override;
};

}  // namespace engine
