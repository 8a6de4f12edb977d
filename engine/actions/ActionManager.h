#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/system/RefPtr.h"

namespace engine {

class Action;
class Node;

// Owns running actions, per target node (non-owning; a node removes its actions when cleaned up
// or destroyed). Stepping is safe against actions added, stopped or targets removed meanwhile.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // paused tells whether the target is paused when the manager knows nothing of it yet; a
    // target it has paused keeps the action waiting until resumeTarget.
    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    // A paused target is remembered until it resumes or all its actions are removed.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);
    // The shortest rest of the actions running (infinite with none running).
    double secondsAtRest() const;

private:
    struct Element {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
        unsigned long long order = 0;
    };
    std::unordered_map<const Node*, Element> targets_;
    unsigned long long serial_ = 0;
};

}  // namespace engine
