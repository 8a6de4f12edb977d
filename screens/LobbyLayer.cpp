#include "screens/LobbyLayer.h"

namespace screens {

engine::RefPtr<engine::Scene> LobbyLayer::scene() {
    auto scene = engine::Scene::create();
    auto layer = create();
    if (layer)
        scene->addChild(layer.get());
    return scene;
}

engine::RefPtr<LobbyLayer> LobbyLayer::create() {
    engine::RefPtr<LobbyLayer> layer(new LobbyLayer);
    if (!layer->init())
        return nullptr;
    return layer;
}

bool LobbyLayer::init() {
    return Layer::init();
}

}  // namespace screens
