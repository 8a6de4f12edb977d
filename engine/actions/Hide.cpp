/*
 * An instant action that makes its target invisible at its first step.
 */
#include "engine/actions/Hide.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide);
}
void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

}  // namespace engine
