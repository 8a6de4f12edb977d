#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades the target out to opacity 0.
class FadeOut {
public:
    [[nodiscard]] static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 0); }
};

}  // namespace engine
