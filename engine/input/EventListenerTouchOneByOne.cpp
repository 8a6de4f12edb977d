/*
 * Creates touch listeners on the heap, handed out in a RefPtr.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne);
}

}  // namespace engine
