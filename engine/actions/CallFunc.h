/*
 * Defines an instant action that runs a stored callback at its first step after a start.
 */
#pragma once

#include <functional>
#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function.
class CallFunc : public ActionInstant {
public:
    [[nodiscard]] static RefPtr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
};

}  // namespace engine
