#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/system/Vec2.h"

namespace engine {

// Moves the target by an offset.
class MoveBy : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, delta_;
};

}  // namespace engine
