#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// A button of a Menu: selected() when a finger goes down on it, unselected() when it leaves or
// lifts, activate() when a tap completes on it (calls the callback while enabled).
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    [[nodiscard]] static RefPtr<MenuItem> create(const Callback& callback = nullptr);

    virtual void selected() {
        pressed_ = true;
        if (pressedCallback_)
            pressedCallback_(this);
    }
    virtual void unselected() { pressed_ = false; }
    virtual void activate();
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool isEnabled() const { return enabled_; }
    bool isSelected() const { return pressed_; }
    void setCallback(const Callback& callback) { callback_ = callback; }
    // Called when a finger goes down on it: work the tap will need can start before it completes.
    void setPressedCallback(const Callback& callback) { pressedCallback_ = callback; }

    // The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();
    Callback callback_;
    Callback pressedCallback_;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace engine
