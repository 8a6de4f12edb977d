/*
 * Drives a ProgressTimer's percentage linearly between two given values. The cast is made on each
 * update, so a target of another type, or none, is left alone.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/scene/ProgressTimer.h"

namespace engine {

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto a = makeWithDuration<ProgressFromTo>(duration);
    a->from_ = fromPercentage;
    a->to_ = toPercentage;
    return a;
}
void ProgressFromTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(target_))
        p->setPercentage(lerp(from_, to_, t));
}

}  // namespace engine
