#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the target to full opacity.
class FadeIn {
public:
    [[nodiscard]] static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 255); }
};

}  // namespace engine
