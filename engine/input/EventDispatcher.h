#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/system/RefPtr.h"
#include "engine/system/Vec2.h"

namespace engine {

class EventListener;
class Node;

// Delivers touches and keys to listeners in priority order: fixed priorities below 0 (lowest
// first), then listeners bound to nodes (topmost drawn first), then fixed priorities from 0 up.
// A node's listeners only hear while the node is running; they go away when it is cleaned up.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    void addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    size_t getListenerCount() const { return listeners_.size(); }

    // Touches in design units (the window backend and tests use these; both dispatch at once).
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id);
    void dispatchKeyPressed(KeyCode key) { dispatchKey(key, true); }
    void dispatchKeyReleased(KeyCode key) { dispatchKey(key, false); }
    // Test helpers: a tap (down and up at one point) and a swipe (down, moves, up).
    void tap(const Vec2& location, int id = 0);
    void swipe(const Vec2& from, const Vec2& to, int steps = 4, int id = 0);

    // Touches currently down.
    size_t getActiveTouchCount() const { return touches_.size(); }

private:
    enum class Phase { Moved, Ended, Cancelled };
    // Listeners of a type in dispatch order; with claimed, only those holding that touch.
    std::vector<RefPtr<EventListener>> orderedListeners(int type,
                                                        std::optional<int> claimed = std::nullopt) const;
    void dispatchClaimed(int id, Phase phase);
    void dispatchKey(KeyCode key, bool pressed);
    static void unregister(EventListener& listener);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, RefPtr<Touch>> touches_;
    unsigned long long serial_ = 0;
};

}  // namespace engine
