/*
 * Holds two callbacks, empty until assigned, and registers its type as keyboard; the private
 * constructor leaves create() as the way for outside code to make one.
 */
#pragma once

#include <functional>

#include "engine/EventListener.h"
#include "engine/KeyCode.h"
#include "engine/RefPtr.h"

namespace engine {

class Event;

// Gets key presses and releases.
class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
