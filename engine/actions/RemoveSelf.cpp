/*
 * Detaches the target from its parent in a single update, handing on the cleanup flag given at
 * creation.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    RefPtr<RemoveSelf> a(new RemoveSelf);
    a->cleanup_ = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    if (target_)
        target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
