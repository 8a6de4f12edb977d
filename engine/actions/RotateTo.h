#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Rotates the target to an angle (degrees, clockwise), the short way round.
class RotateTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, end_ = 0;
};

}  // namespace engine
