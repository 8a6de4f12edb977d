/*
 * Creates keyboard listeners on the heap, handed out in a RefPtr.
 */
#include "engine/input/EventListenerKeyboard.h"

namespace engine {

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard);
}

}  // namespace engine
