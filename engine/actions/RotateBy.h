#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Rotates the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, delta_ = 0;
};

}  // namespace engine
