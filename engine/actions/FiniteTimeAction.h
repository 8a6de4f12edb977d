#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a fixed duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

}  // namespace engine
