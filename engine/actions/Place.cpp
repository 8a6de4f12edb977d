/*
 * Sets a node's position in one update, whatever time it is given; without a target it does
 * nothing.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<Place> Place::create(const Vec2& position) {
    RefPtr<Place> a(new Place);
    a->position_ = position;
    return a;
}
void Place::update(float) {
    if (target_)
        target_->setPosition(position_);
}

}  // namespace engine
