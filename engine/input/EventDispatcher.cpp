/*
 * Keeps the registered listeners and the touches now down, and turns each touch or key into
 * callback calls. A touch going down is offered along the list built by orderedListeners(), and a
 * listener answering true gets the id in its claimed_ set; later phases go through
 * dispatchClaimed() to holders of that id. The list is a copy holding references, so callbacks may
 * add or remove listeners during a dispatch. For that reason each listener's state is tested again
 * just before its call.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/input/Event.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener,
                                                             Node* node) {
    // A listener already registered keeps its node and place; it must be removed before it can be
    // bound elsewhere.
    if (!listener || !node || listener->registered_)
        return;
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // Starts with the node's present pause state; later changes come through the pause and resume
    // methods below.
    listener->paused_ = node->isPaused();
    listener->order_ = ++serial_;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority) {
    if (!listener || listener->registered_)
        return;
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
    // The serial grows with each registration, so of two listeners with equal fixed priority the
    // one added first hears first.
    listener->order_ = ++serial_;
    listeners_.push_back(listener);
}

void EventDispatcher::unregister(EventListener& listener) {
    listener.registered_ = false;
    listener.node_ = nullptr;
    // Touches it claimed end without it; added again, it must not hear their ends.
    if (listener.getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne&>(listener).claimed_.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener)
        return;
    auto it = std::find(listeners_.begin(), listeners_.end(), RefPtr<EventListener>(listener));
    if (it == listeners_.end())
        return;
    // The list may hold the last other reference, and unregister() still writes to the listener
    // after the erase.
    RefPtr<EventListener> keep = *it;
    listeners_.erase(it);
    unregister(*keep);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // These references put off destroying a listener until the loop is over, so whatever its
    // callbacks' captures do on destruction cannot disturb the iterator.
    std::vector<RefPtr<EventListener>> removed;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if ((*it)->node_ == node) {
            removed.push_back(*it);
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& l : removed)
        unregister(*l);
}

void EventDispatcher::removeAllEventListeners() {
    auto old = std::move(listeners_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    listeners_.clear();
    for (auto& l : old)
        unregister(*l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node)
            l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node)
            l->paused_ = false;
}

namespace {
// Draw order of the running scene: parent before its z >= 0 children, after its z < 0 ones.
void drawOrder(Node* n, std::unordered_map<const Node*, size_t>& order) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z. With children at z -1, 0 and 2, none having
    // children, the ranks are 0 for the first, 1 for the parent, then 2 and 3.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        drawOrder(kids[i].get(), order);
    order.emplace(n, order.size());
    for (; i < kids.size(); ++i)
        drawOrder(kids[i].get(), order);
}
}  // namespace

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(int type,
                                                                     std::optional<int> claimed) const {
    std::vector<RefPtr<EventListener>> before, graph, after;
    Scene* scene = Director::getInstance()->getRunningScene();
    for (auto& l : listeners_) {
        if (int(l->getType()) != type)
            continue;
        // The cast holds only for touch listeners, so claimed may be passed only with that type.
        if (claimed && !static_cast<const EventListenerTouchOneByOne&>(*l).claimed_.count(*claimed))
            continue;
        // Priorities 3, -1, 0 and -5 come out as -5, -1, the node listeners, 0, 3. Node listeners
        // outside the running scene are left out.
        if (!l->node_)
            (l->fixedPriority_ < 0 ? before : after).push_back(l);
        else if (scene && l->node_->getScene() == scene)
            graph.push_back(l);
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    // The draw order is walked only when there are node listeners to rank against each other.
    if (graph.size() > 1) {
        std::unordered_map<const Node*, size_t> order;
        drawOrder(scene, order);
        // A higher rank is drawn later, thus on top, and goes first. Listeners of one node compare
        // equal and keep the order they were added in.
        std::stable_sort(graph.begin(), graph.end(), [&order](const auto& a, const auto& b) {
            return order.at(a->node_) > order.at(b->node_);
        });
    }
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

namespace {
// Removal also clears the node, which alone would pass the last test, so registration has to be
// checked too.
bool listening(const EventListener& l) {
    return l.isRegistered() && l.isEnabled() && !l.isPaused() &&
           (!l.getSceneGraphNode() || l.getSceneGraphNode()->isRunning());
}
}  // namespace

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    // A second down for an id still held first cancels the old touch, so its claimants are told it
    // is over.
    if (touches_.count(id))
        dispatchTouchCancelled(id);
    RefPtr<Touch> touch(new Touch(id, location));
    touches_[id] = touch;
    Event event(Event::Type::Touch);
    for (auto& base : orderedListeners(int(EventListener::Type::TouchOneByOne))) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!listening(*l) || !l->onTouchBegan)
            continue;
        // The callback may drop the node from the scene; this keeps it alive until the call
        // returns.
        RefPtr<Node> keepNode(l->getSceneGraphNode());
        // Called through a copy, since the callback may replace or clear onTouchBegan while it
        // runs.
        auto fn = l->onTouchBegan;
        if (fn(touch.get(), &event)) {
            if (l->isRegistered())  // not when it removed itself while answering
                l->claimed_.insert(id);
            // Listeners further on never see the down, so they hold no claim either. Without
            // swallowing, several listeners can claim the same touch.
            if (l->swallow_)
                break;
        }
        if (event.isStopped())
            break;
    }
}

void EventDispatcher::dispatchClaimed(int id, Phase phase) {
    auto t = touches_.find(id);
    if (t == touches_.end())
        return;
    RefPtr<Touch> touch = t->second;
    // Already gone from the active touches when the callbacks run; the local reference keeps the
    // Touch alive for them.
    if (phase != Phase::Moved)
        touches_.erase(t);
    Event event(Event::Type::Touch);
    for (auto& base : orderedListeners(int(EventListener::Type::TouchOneByOne), id)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        // An earlier callback may have removed this listener, which empties its claims.
        if (!l->claimed_.count(id))
            continue;
        // Dropped before the listening test, so a paused or disabled listener forgets the touch
        // without being called.
        if (phase != Phase::Moved)
            l->claimed_.erase(id);
        if (!listening(*l))
            continue;
        RefPtr<Node> keepNode(l->getSceneGraphNode());
        std::function<void(Touch*, Event*)> fn = phase == Phase::Moved   ? l->onTouchMoved
                                                 : phase == Phase::Ended ? l->onTouchEnded
                                                                         : l->onTouchCancelled;
        if (fn)
            fn(touch.get(), &event);
        // A swallowing listener ends the round even if it has no callback for this phase.
        if (l->swallow_ || event.isStopped())
            break;
    }
    // Listeners skipped after a swallowing one still forget the touch.
    if (phase != Phase::Moved)
        for (auto& base : listeners_)
            if (base->getType() == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(base.get())->claimed_.erase(id);
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    auto t = touches_.find(id);
    if (t == touches_.end())
        return;
    t->second->moveTo(location);
    dispatchClaimed(id, Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    auto t = touches_.find(id);
    if (t == touches_.end())
        return;
    // Moving to the same point would zero the delta. After a move from x 0 to 10, an end at 10
    // keeps delta 10, while an end at 12 gives 2.
    if (t->second->getLocation() != location)
        t->second->moveTo(location);
    dispatchClaimed(id, Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id) {
    dispatchClaimed(id, Phase::Cancelled);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Event event(Event::Type::Keyboard);
    for (auto& base : orderedListeners(int(EventListener::Type::Keyboard))) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!listening(*l))
            continue;
        auto fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!fn)
            continue;
        RefPtr<Node> keepNode(l->getSceneGraphNode());
        fn(key, &event);
        // Keys are not claimed: a press and its release may reach different listeners.
        if (event.isStopped())
            break;
    }
}

void EventDispatcher::tap(const Vec2& location, int id) {
    dispatchTouchBegan(id, location);
    dispatchTouchEnded(id, location);
}

void EventDispatcher::swipe(const Vec2& from, const Vec2& to, int steps, int id) {
    dispatchTouchBegan(id, from);
    // From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100. With 0 steps there is no
    // move, and the end call carries the touch to its target.
    for (int i = 1; i <= steps; ++i)
        dispatchTouchMoved(id, from + (to - from) * (float(i) / float(steps)));
    dispatchTouchEnded(id, to);
}

}  // namespace engine
