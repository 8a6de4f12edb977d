#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
};

}  // namespace engine
