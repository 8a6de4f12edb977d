#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;
enum class KeyCode : int;

// A full-screen container with overridable input hooks (used by listeners the layer creates).
class Layer : public Node {
public:
    [[nodiscard]] static RefPtr<Layer> create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    Layer();
};

}  // namespace engine
