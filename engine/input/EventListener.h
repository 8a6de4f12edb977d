/*
 * Holds what the dispatcher needs to rank and filter one listener. The dispatcher writes the
 * registration state as a friend, while users of the listener can only switch it on or off.
 */
#pragma once

#include "engine/system/Ref.h"

namespace engine {

class Node;

// Base of the listeners registered with the EventDispatcher.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Dispatcher bookkeeping.
    Node* getSceneGraphNode() const { return node_; }  // non-owning; null for fixed priority
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    // Not owning, and cleared when the listener is unregistered.
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    // Set anew at each registration, so a listener added again ranks behind its equals.
    unsigned long long order_ = 0;
};

}  // namespace engine
