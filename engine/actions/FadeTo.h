#pragma once

#include <cstdint>
#include "engine/actions/ActionInterval.h"

namespace engine {

// Fades the target to an opacity.
class FadeTo : public ActionInterval {
public:
    [[nodiscard]] static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t start_ = 0, end_ = 0;
};

}  // namespace engine
