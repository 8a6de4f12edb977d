/*
 * Makes a node visible in one update, whatever time it is given.
 */
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show);
}
void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

}  // namespace engine
