/*
 * An interval action that changes nothing and reports its remaining time as rest.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits.
class DelayTime : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<DelayTime> create(float duration);
    double secondsAtRest() const override;
};

}  // namespace engine
