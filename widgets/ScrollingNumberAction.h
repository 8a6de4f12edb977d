#pragma once

#include <cstdint>
#include <string>

#include "engine/actions/ActionInterval.h"

// Counts a label's number up (or down) from one value to another over the action's duration,
// written with thousands separators and a suffix. Runs on an engine::Label; on any other target it
// does nothing.
class ScrollingNumberAction : public engine::ActionInterval {
public:
    [[nodiscard]] static engine::RefPtr<ScrollingNumberAction> create(std::int32_t from, std::int32_t to,
                                                                      float duration,
                                                                      const std::string& suffix);

    void update(float t) override;

protected:
    ScrollingNumberAction() = default;

    std::int32_t from_ = 0;
    std::int32_t to_ = 0;
    std::string suffix_;
};
