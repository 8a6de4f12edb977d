/*
 * Makes a node the size of the window whose touch and key hooks do nothing until a subclass
 * overrides them.
 */
#include "engine/scene/Layer.h"

#include "engine/input/KeyCode.h"
#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
    // With the anchor ignored, the position places the layer's own origin, not its middle.
    ignoreAnchor_ = true;
    anchor_ = Vec2::ANCHOR_MIDDLE;
}

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer);
    l->init();
    return l;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace engine
