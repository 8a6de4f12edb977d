#pragma once

#include "engine/system/Ref.h"
#include "engine/system/RefPtr.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager owns running actions; the target
// is non-owning. Running an action again (or a composite restarting it) starts it afresh, so an
// action instance should run on one target at a time.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the target and resets the action's progress.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is dropped.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t);
    virtual bool isDone() const = 0;
    // How long from now the action leaves its target as it is (0: it may change it at its next
    // step), so a host can rest instead of drawing the same frames.
    virtual double secondsAtRest() const { return 0; }

    Node* getTarget() const { return target_; }
    // The node the action was started with, kept after stop() (for composites).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;          // non-owning
    Node* originalTarget_ = nullptr;  // non-owning
    int tag_ = INVALID_TAG;
};

}  // namespace engine
