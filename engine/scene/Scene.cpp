/*
 * Sizes a root node to the director's window; its centre anchor does not shift it off its
 * position.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
    ignoreAnchor_ = true;
    anchor_ = Vec2::ANCHOR_MIDDLE;
}

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> s(new Scene);
    s->init();
    return s;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
