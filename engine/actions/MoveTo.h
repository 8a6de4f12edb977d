#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/system/Vec2.h"

namespace engine {

// Moves the target to a position.
class MoveTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

}  // namespace engine
