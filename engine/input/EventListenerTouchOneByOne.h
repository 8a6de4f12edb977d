#pragma once

#include <functional>
#include <set>

#include "engine/input/EventListener.h"
#include "engine/system/RefPtr.h"

namespace engine {

class Event;
class Touch;

// Gets one touch at a time. A listener that answers true to onTouchBegan claims the touch and
// alone gets its moved / ended / cancelled calls; with swallowing on, listeners after it never
// see a touch it claimed.
class EventListenerTouchOneByOne : public EventListener {
public:
    [[nodiscard]] static RefPtr<EventListenerTouchOneByOne> create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    bool hasClaimed(int touchId) const { return claimed_.count(touchId) != 0; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
    std::set<int> claimed_;
};

}  // namespace engine
