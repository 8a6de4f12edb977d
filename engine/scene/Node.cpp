/*
 * Keeps a tree of nodes in which each node owns its children, sorted in draw order, and holds a
 * bare pointer to its parent. Adding a child to a running node enters its subtree; removing it
 * exits the subtree and, if asked, cleans it up. Actions, timers and listeners live in the
 * Director's managers under the node's address: onEnter() resumes them, onExit() pauses them, and
 * cleanup() or the destructor removes them. visit() passes transform, opacity and colour down the
 * tree, while the world transform and displayed colour methods climb the parents instead.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    // The managers know this node by its address, so their entries must go before the memory does.
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    // A child referenced from elsewhere outlives this node and must not keep a dangling parent.
    for (auto& c : children_)
        c->parent_ = nullptr;
}

RefPtr<Node> Node::create() {
    RefPtr<Node> n(new Node);
    n->init();
    return n;
}

// --- children ---------------------------------------------------------------------------------

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    // Finds the place after all children of equal z, so equals draw in the order they were added:
    // z 0 goes into -1, 0, 0, 5 at index 3. The search needs a sorted list.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const RefPtr<Node>& n) { return zz < n->zOrder_; });
    children_.insert(pos, RefPtr<Node>(child));
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG);
}

// Turns down null, a node that already has a parent, and one that would close a loop, in which the
// walks up the parents would never end.
bool Node::canAdopt(const Node* child) const {
    if (!child || child->parent_)
        return false;
    // A node without a parent may still be the root above this one.
    for (const Node* n = this; n; n = n->parent_)
        if (n == child)
            return false;
    return true;
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child))
        return;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, localZOrder);
    // Entering comes last, so the child's hook already finds its parent, tag and place in the
    // list.
    if (running_)
        child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(child))
        return;  // a refused child keeps its name
    child->name_ = name;
    addChild(child, localZOrder, child->tag_);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // The list may hold the last reference, and the child is still used after the hooks and the
    // erase.
    RefPtr<Node> keep(child);
    if (running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    // The exit hooks may have changed the list; find the child again.
    if (index >= children_.size() || children_[index].get() != child) {
        auto it = std::find(children_.begin(), children_.end(), RefPtr<Node>(child));
        // A hook has already taken the child out, so nothing is left to erase.
        if (it == children_.end())
            return;
        index = size_t(it - children_.begin());
    }
    children_.erase(children_.begin() + long(index));
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(child, i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name))
        removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> old;
    // The list is emptied before any hook runs, so a hook may change it freely, and children added
    // meanwhile stay.
    old.swap(children_);
    for (auto& c : old) {
        if (running_)
            c->onExit();
        if (cleanup)
            c->cleanup();
        c->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this)
        return;
    RefPtr<Node> keep(child);
    auto it = std::find(children_.begin(), children_.end(), keep);
    if (it == children_.end())
        return;
    // Taken out and put back without exit or enter, so the child keeps running. It lands last
    // among its equals, even if its z is unchanged.
    children_.erase(it);
    insertChild(child, localZOrder);
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent, because changing the value alone would leave its list unsorted.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

Node* Node::getChildByTag(int tag) const {
    // If several children share a tag, the first in draw order is returned.
    for (auto& c : children_)
        if (c->tag_ == tag)
            return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name)
            return c.get();
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    // Null if the topmost node is not a Scene, as in a tree not yet added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- geometry ---------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent = T(position) · R(rotation, clockwise) · S(scale) · T(-anchor)
    float c = 1, s = 0;  // most nodes never turn: no trigonometry for them on every visit
    if (rotation_ != 0) {
        // Degrees count clockwise but the matrix turns counterclockwise, hence the minus: at 90, c
        // is 0 and s is -1, so (1, 0) maps to (0, -1).
        float rad = -rotation_ * float(M_PI) / 180.f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    Vec2 ap = ignoreAnchor_ ? Vec2::ZERO : getAnchorPointInPoints();
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Chosen so that the anchor point lands on the position. With position (100, 50), anchor point
    // (20, 10), scale 2 and no rotation, tx is 100 - 40 = 60 and ty is 50 - 20 = 30; the anchor
    // then maps to (40 + 60, 20 + 30).
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is multiplied on the left, so the node's own transform is applied first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    // Covers the node's own content size in its parent's space; children reaching beyond it do not
    // count.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Here the result is measured from the anchor point instead of the node's own origin.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

std::uint8_t Node::getDisplayedOpacity() const {
    // Wider than a byte, since the product can reach 255 * 255. The climb stops at the first
    // parent that does not cascade; 128 under a parent of 128 gives 16384 / 255 = 64.
    unsigned o = opacity_;
    for (const Node* n = this; n->parent_ && n->parent_->cascadeOpacity_; n = n->parent_)
        o = o * n->parent_->opacity_ / 255;
    return std::uint8_t(o);
}

Color3B Node::getDisplayedColor() const {
    Color3B c = color_;
    for (const Node* n = this; n->parent_ && n->parent_->cascadeColor_; n = n->parent_)
        c = c * n->parent_->color_;
    return c;
}

// --- life cycle -------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    resume();
    // Copy: an enter hook may add or remove siblings.
    std::vector<RefPtr<Node>> kids = children_;
    // An earlier sibling's hook may have removed this child, or added one that was entered on the
    // spot; both are skipped here.
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_)
            c->onEnter();
}

void Node::onExit() {
    // Children leave first, while this node still counts as running. The copy keeps them alive and
    // the loop valid if a hook changes the list.
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_)
            c->onExit();
    pause();
    running_ = false;
}

void Node::cleanup() {
    // Leaves the tree and the running state alone, so the node can be added again, but its
    // actions, timers and listeners have to be set up anew.
    stopAllActions();
    unscheduleAllCallbacks();
    dispatcher()->removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        c->cleanup();
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action)
        return nullptr;
    // On a paused node the action is added paused and waits for resume().
    actions()->addAction(action, this, paused_);
    return action.get();
}
void Node::stopAllActions() {
    actions()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    actions()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return actions()->getNumberOfRunningActionsByTag(this, tag);
}

// --- scheduling -------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler()->setKeepAlive(this, this);
    // The callback holds a bare this pointer; the destructor unschedules it, so it cannot outlast
    // the node.
    scheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, paused_);
}
void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(const SchedulerFunc& fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->setKeepAlive(this, this);
    scheduler()->schedule(fn, this, interval, repeat, delay, paused_, key);
}
void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::pause() {
    // Remembered so that actions and timers added later start in the same state. This acts on one
    // node only; onEnter() and onExit() carry it to the children.
    paused_ = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Hides the whole subtree, as the children are reached only from here.
    if (!visible_)
        return;
    AffineTransform t = parentTransform * getNodeToParentTransform();
    std::uint8_t opacity = std::uint8_t(unsigned(opacity_) * parentOpacity / 255);
    Color3B color = color_ * parentColor;
    // Without cascading, children start afresh from full opacity and white, so the ancestors'
    // values are cut off as well.
    std::uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;
    size_t i = 0;
    // The list is sorted, so one index splits it: children with negative z are drawn behind this
    // node, the rest in front. With z of -1, 0 and 2 the node is drawn second.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, t, childOpacity, childColor);
    draw(renderer, t, opacity, color);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, t, childOpacity, childColor);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint8_t, const Color3B&) {}

}  // namespace engine
