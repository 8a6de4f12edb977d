/*
 * Carries the two callbacks through which keys are heard. Either may stay empty: the dispatcher
 * then passes this listener over and goes on to the next.
 */
#pragma once

#include <functional>

#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/system/RefPtr.h"

namespace engine {

class Event;

// Gets key presses and releases.
class EventListenerKeyboard : public EventListener {
public:
    [[nodiscard]] static RefPtr<EventListenerKeyboard> create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
