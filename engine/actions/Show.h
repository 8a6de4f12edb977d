#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the target visible.
class Show : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<Show> create();
    void update(float t) override;
};

}  // namespace engine
