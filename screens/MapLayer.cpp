#include "screens/MapLayer.h"

namespace screens {

engine::RefPtr<engine::Scene> MapLayer::scene() {
    auto scene = engine::Scene::create();
    auto layer = create();
    if (layer)
        scene->addChild(layer.get());
    return scene;
}

engine::RefPtr<MapLayer> MapLayer::create() {
    engine::RefPtr<MapLayer> layer(new MapLayer);
    if (!layer->init())
        return nullptr;
    return layer;
}

bool MapLayer::init() {
    return Layer::init();
}

}  // namespace screens
