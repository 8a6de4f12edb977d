#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the target from its parent.
class RemoveSelf : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<RemoveSelf> create(bool cleanup = true);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

}  // namespace engine
