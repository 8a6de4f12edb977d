/*
 * Supplies the starting percentage, read when the action starts; the inherited update does the
 * rest.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/scene/ProgressTimer.h"

namespace engine {

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    auto a = makeWithDuration<ProgressTo>(duration);
    a->to_ = percentage;
    return a;
}
void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    auto* p = dynamic_cast<ProgressTimer*>(target);
    // The 0 is never shown, since update skips such a target.
    from_ = p ? p->getPercentage() : 0;
}

}  // namespace engine
