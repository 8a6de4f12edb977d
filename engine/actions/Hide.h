#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<Hide> create();
    void update(float t) override;
};

}  // namespace engine
