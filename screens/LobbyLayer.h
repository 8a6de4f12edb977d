#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace screens {

class LobbyLayer : public engine::Layer {
public:
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<LobbyLayer> create();
    bool init() override;

protected:
    LobbyLayer() = default;
};

}  // namespace screens
