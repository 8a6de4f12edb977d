#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the target to a scale (both axes).
class ScaleTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<ScaleTo> create(float duration, float scale);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

}  // namespace engine
