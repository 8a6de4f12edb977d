#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/system/Vec2.h"

namespace engine {

// Puts the target at a position.
class Place : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<Place> create(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

}  // namespace engine
