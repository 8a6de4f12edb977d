#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes a ProgressTimer's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<ProgressFromTo> create(float duration, float fromPercentage,
                                                       float toPercentage);
    void update(float t) override;

protected:
    float from_ = 0, to_ = 0;
};

}  // namespace engine
