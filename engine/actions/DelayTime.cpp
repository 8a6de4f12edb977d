/*
 * Creates waits and tells how long each one will still leave its target unchanged.
 */
#include "engine/actions/DelayTime.h"

#include <algorithm>

namespace engine {

RefPtr<DelayTime> DelayTime::create(float duration) {
    return makeWithDuration<DelayTime>(duration);
}

double DelayTime::secondsAtRest() const {
    // The last step can overshoot the duration, so the rest is kept from going negative.
    return std::max(0.0, double(duration_) - elapsed_);
}

}  // namespace engine
