/*
 * Keeps the running actions of each node in targets_ and steps them once per update. Adding puts
 * an action in its target's list and starts it; finishing or removal takes it out first and then
 * stops it. Since step and stop can run code that calls back into the manager, the methods work on
 * copies or detached lists and look entries up again after such calls. An entry may also exist
 * with no actions, just to remember a pause.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <limits>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Takes an action out of its target's list and stops it.
void stopAt(std::vector<RefPtr<Action>>& list, std::vector<RefPtr<Action>>::iterator pos) {
    // The local reference keeps the action alive once its list entry is gone. Erasing comes before
    // stop(), so a call back into the manager no longer finds the action and cannot upset pos.
    RefPtr<Action> action = std::move(*pos);
    list.erase(pos);
    action->stop();
}
}  // namespace

ActionManager::ActionManager() = default;

double ActionManager::secondsAtRest() const {
    // Starts at infinity so that any running action lowers it. Paused targets are left out, as
    // their actions are not stepped.
    double rest = std::numeric_limits<double>::infinity();
    for (const auto& [target, el] : targets_)
        if (!el.paused)
            for (const RefPtr<Action>& a : el.actions)
                rest = std::min(rest, a->secondsAtRest());
    return rest;
}
ActionManager::~ActionManager() = default;

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target)
        return;
    // The parameter may refer to the very list element that stopAt erases below, so hold a
    // reference of our own.
    RefPtr<Action> keep = action;
    // Running an action that already runs (here or on another node) starts it afresh: it must
    // never sit in two lists and be stepped twice per tick.
    if (Node* old = action->getTarget()) {
        auto o = targets_.find(old);
        if (o != targets_.end()) {
            auto& list = o->second.actions;
            auto pos = std::find(list.begin(), list.end(), action);
            if (pos != list.end())
                stopAt(list, pos);
        }
    }
    // An existing entry keeps its own paused flag and order; the paused argument counts just for a
    // new one.
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        it->second.order = ++serial_;
    }
    it->second.actions.push_back(keep);
    keep->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    for (auto& [target, el] : targets_) {
        auto it = std::find(el.actions.begin(), el.actions.end(), RefPtr<Action>(action));
        if (it != el.actions.end()) {
            stopAt(el.actions, it);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    // The list is detached and the entry erased before any stop() runs, so calls back into the
    // manager cannot invalidate what is being walked. Erasing the entry also forgets a pause.
    std::vector<RefPtr<Action>> old;
    old.swap(it->second.actions);
    targets_.erase(it);
    for (auto& a : old)
        a->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    auto& list = it->second.actions;
    auto a =
        std::find_if(list.begin(), list.end(), [tag](const RefPtr<Action>& x) { return x->getTag() == tag; });
    if (a != list.end())
        stopAt(list, a);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    // Matches are gathered first and stopped after the walk, since a stop() that changes this list
    // would invalidate the iterator.
    std::vector<RefPtr<Action>> removed;
    auto& list = it->second.actions;
    for (auto a = list.begin(); a != list.end();) {
        if ((*a)->getTag() == tag) {
            removed.push_back(*a);
            a = list.erase(a);
        } else {
            ++a;
        }
    }
    for (auto& a : removed)
        a->stop();
}

void ActionManager::removeAllActions() {
    auto old = std::move(targets_);
    targets_.clear();
    for (auto& [t, el] : old)
        for (auto& a : el.actions)
            a->stop();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return nullptr;
    // With several matches the one added first wins. The caller gets a plain pointer and no share
    // in ownership.
    for (auto& a : it->second.actions)
        if (a->getTag() == tag)
            return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return 0;
    return size_t(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                                [tag](const RefPtr<Action>& a) { return a->getTag() == tag; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (!target)
        return;
    // Remembered without actions too, so that an action added later waits as well.
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted)
        it->second.order = ++serial_;
    it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    it->second.paused = false;
    // An entry without actions existed just to remember the pause, so it has no more use.
    if (it->second.actions.empty())
        targets_.erase(it);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void ActionManager::update(float dt) {
    // Snapshot in the order targets first got actions, so stepping is deterministic and safe
    // against changes made by the actions themselves.
    std::vector<std::pair<unsigned long long, const Node*>> order;
    order.reserve(targets_.size());
    for (auto& [t, el] : targets_)
        if (!el.paused && !el.actions.empty())
            order.emplace_back(el.order, t);
    // Each entry gets its own serial, so the order value decides and the pointers never have to.
    std::sort(order.begin(), order.end());
    for (auto& [ord, t] : order) {
        auto it = targets_.find(t);
        if (it == targets_.end() || it->second.paused)
            continue;
        // Holds the node through its turn, as an action may remove it from its parent and drop the
        // last other reference.
        RefPtr<Node> keepTarget(const_cast<Node*>(t));
        // The copy stays valid while the live list changes. A new action added to this target
        // meanwhile waits for the next update.
        std::vector<RefPtr<Action>> list = it->second.actions;
        for (auto& a : list) {
            auto el = targets_.find(t);
            if (el == targets_.end() || el->second.paused)
                break;
            auto& live = el->second.actions;
            // An earlier action in this turn may have stopped this one, so it must not be stepped
            // any more.
            if (std::find(live.begin(), live.end(), a) == live.end())
                continue;
            a->step(dt);
            if (a->isDone()) {
                // The step may have changed the map or the list, so both are searched again before
                // the removal.
                el = targets_.find(t);
                if (el == targets_.end())
                    break;
                auto& now = el->second.actions;
                auto pos = std::find(now.begin(), now.end(), a);
                if (pos != now.end())
                    stopAt(now, pos);
            }
        }
        auto el = targets_.find(t);
        if (el != targets_.end() && el->second.actions.empty() && !el->second.paused)
            targets_.erase(el);
    }
}

}  // namespace engine
