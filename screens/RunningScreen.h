#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/system/Vec2.h"

class PopupLayer;

// Looks at the running scene as a player would: which screen shows, which popup is on top of it,
// and where a button's centre is on the screen.
class RunningScreen {
public:
    // "loading", "lobby", "map", "game" or "" (nothing running yet), with "-settings", "-help",
    // "-won", "-lost", "-pause", "-gate" (the grown-ups' question) or "-record" when that popup is open.
    static std::string currentName();
    // The first layer of type T among the running scene's children, or null.
    template <typename T>
    static T* find() {
        engine::Node* scene = runningScene();
        if (!scene)
            return nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get()))
                return t;
        return nullptr;
    }
    // The topmost popup of the running scene that is not closing, or null.
    static PopupLayer* topPopup();
    // The centre of a node's rectangle in world (design) units.
    static engine::Vec2 centreOf(const engine::Node* node);

private:
    static engine::Node* runningScene();
};
