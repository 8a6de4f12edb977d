#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/system/AffineTransform.h"
#include "engine/system/Color3B.h"
#include "engine/system/Rect.h"
#include "engine/system/Ref.h"
#include "engine/system/RefPtr.h"
#include "engine/system/Size.h"
#include "engine/system/Vec2.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

// A node of the scene graph. A parent owns its children (RefPtr); the parent pointer is a plain,
// non-owning back pointer. Children are kept in z-order, then insertion order; negative z draws
// before the node itself. Rotation is in degrees, clockwise; y grows upwards.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    [[nodiscard]] static RefPtr<Node> create();
    virtual bool init() { return true; }

    // --- children -------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removes a child; with cleanup its actions, callbacks and listeners stop for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);

    Node* getChildByTag(int tag) const;
    template <typename T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    Node* getChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    // --- geometry -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& a) { anchor_ = a; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // When set, the anchor does not move the node's origin off its position (layers, scenes, menus).
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s) { size_ = s; }
    const Size& getContentSize() const { return size_; }

    virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // Rectangle of the content in the parent's space (axis-aligned bounds under rotation).
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // As above, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- appearance -----------------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    virtual bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    // Opacity and colour pass on to children when cascading is on (menus and their items).
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    std::uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- life cycle -----------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Called when the node (or an ancestor) joins / leaves the running scene. Overrides call the
    // base first (onEnter) or last (onExit).
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, callbacks and event listeners of this node and its children.
    virtual void cleanup();

    // --- actions --------------------------------------------------------------------------
    // Runs an action on this node; it starts afresh (also when it ran before). Returns it.
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // --- scheduling -----------------------------------------------------------------------
    using SchedulerFunc = std::function<void(float)>;
    // Per-frame: calls update(dt) every tick (lower priority first).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // A callback every interval seconds (0: every tick), repeat more times after the first
    // (REPEAT_FOREVER for no end), first after delay.
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;
    void schedule(const SchedulerFunc& fn, const std::string& key) { schedule(fn, 0, key); }
    void schedule(const SchedulerFunc& fn, float interval, const std::string& key) {
        schedule(fn, interval, REPEAT_FOREVER, 0, key);
    }
    void schedule(const SchedulerFunc& fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const SchedulerFunc& fn, float delay, const std::string& key) {
        schedule(fn, 0, 0, delay, key);
    }
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses / resumes this node's actions, callbacks and listeners. A paused node also holds
    // every action, callback and listener it is given until it resumes. A node is paused while it
    // is outside the running scene; entering resumes it, leaving pauses it.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- drawing --------------------------------------------------------------------------
    // Visits this node and its children in draw order.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws this node's own content; transform maps node space to pixels.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
                      const Color3B& color);

protected:
    Node();
    ~Node() override;
    // Null, the node itself and a node that has a parent cannot become children.
    bool canAdopt(const Node* child) const;
    void detachChild(Node* child, size_t index, bool cleanup);
    void insertChild(Node* child, int z);

    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;  // non-owning
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool paused_ = true;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int zOrder_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
};

}  // namespace engine
