#pragma once

#include <vector>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// Holds MenuItems and turns touches into their selected / unselected / activate calls. A finger
// down on an enabled, visible item claims the touch (and swallows it); moving off the item
// unselects it and it is not activated when the finger lifts elsewhere. It activates only if, when
// the finger lifts, it is still in the menu, enabled, visible with all its ancestors and under the
// finger. Listens with scene-graph priority. Its origin is its position (the anchor is ignored); by default
// at the visible centre.
class Menu : public Layer {
public:
    [[nodiscard]] static RefPtr<Menu> create();
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    template <typename... I>
    [[nodiscard]] static RefPtr<Menu> create(const RefPtr<I>&... items) {
        return createWithArray(std::vector<RefPtr<MenuItem>>{RefPtr<MenuItem>(items)...});
    }
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Refuses presses until the next frame: a press whose effect (a scene replacement) comes at the
    // end of the frame's step must not be followed by a second one before it (a double tap in the
    // same batch of input). When nothing replaces the menu, it takes presses again from the next
    // frame.
    void holdForAFrame();
    void onEnter() override;
    // Lets go of a pressed item: a touch that was down when the menu left is never finished.
    void onExit() override;

    // Lays the items out in a row / column, centred on the origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Menu() = default;
    // The topmost visible, enabled item of this menu under the touch, or null.
    MenuItem* itemForTouch(const Touch* touch) const;
    // Enabled, running, and it and every ancestor visible.
    bool isShown() const;
    // Lets go of the pressed item (it is unselected) and hands it back.
    RefPtr<MenuItem> releaseSelected();

    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
