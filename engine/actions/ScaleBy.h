#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Multiplies the target's scale by a factor.
class ScaleBy : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<ScaleBy> create(float duration, float factor);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, factor_ = 1;
};

}  // namespace engine
