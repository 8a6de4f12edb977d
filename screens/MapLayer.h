#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace screens {

class MapLayer : public engine::Layer {
public:
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<MapLayer> create();
    bool init() override;

protected:
    MapLayer() = default;
};

}  // namespace screens
