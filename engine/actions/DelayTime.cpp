#include "engine/actions/DelayTime.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(float duration) {
    return makeWithDuration<DelayTime>(duration);
}

}  // namespace engine
