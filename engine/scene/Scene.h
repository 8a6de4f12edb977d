#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows; covers the visible area.
class Scene : public Node {
public:
    [[nodiscard]] static RefPtr<Scene> create();
    bool init() override;

protected:
    Scene();
};

}  // namespace engine
