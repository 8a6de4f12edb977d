/*
 * Implements the concrete actions: intervals that blend a node property, instant ones that act
 * once, and composites that drive other actions. An interval reads its start value in
 * startWithTarget, not in create, so it begins from the state the node has at that moment; update
 * then computes the value from t alone. Composites pass their own progress on as time to their
 * children and start and stop them. A child may run code that stops the whole composite, which
 * clears target_, so the composites test it again between children.
 */
#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

namespace {
template <typename T>
RefPtr<T> makeInterval(float duration) {
    RefPtr<T> a(new T);
    a->initWithDuration(duration);
    return a;
}
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

// --- interval actions -------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    auto a = makeInterval<MoveTo>(duration);
    a->end_ = position;
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, so in a sequence the move begins where the previous action left the node.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    auto a = makeInterval<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Computed from start_ each time, so rounding does not build up. Position changes made by
    // others during the move are overwritten.
    if (target_)
        target_->setPosition(start_ + delta_ * t);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    auto a = makeInterval<ScaleTo>(duration);
    a->endX_ = a->endY_ = scale;
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_)
        return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    auto a = makeInterval<ScaleBy>(duration);
    a->factor_ = factor;
    return a;
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (!target_)
        return;
    // The goal is relative to the scale at the start: from 2 with factor 3 it ends at 6, and at t
    // = 0.5 it is 4.
    target_->setScaleX(lerp(startX_, startX_ * factor_, t));
    target_->setScaleY(lerp(startY_, startY_ * factor_, t));
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = makeInterval<RotateTo>(duration);
    a->end_ = degrees;
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes 20, so the
    // node turns forward to 370. end_ is replaced by this equal angle, which still serves as the
    // goal when the action is started again.
    float diff = std::fmod(end_ - start_, 360.f);
    if (diff > 180)
        diff -= 360;
    if (diff < -180)
        diff += 360;
    end_ = start_ + diff;
}
void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(lerp(start_, end_, t));
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    auto a = makeInterval<RotateBy>(duration);
    a->delta_ = degrees;
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    auto a = makeInterval<FadeTo>(duration);
    a->end_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounded, as a plain cast would cut off the fraction: from 255 to 0 at t = 0.5 the value is
    // 127.5 and 128 is set.
    if (target_)
        target_->setOpacity(std::uint8_t(std::lround(lerp(start_, end_, t))));
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto a = makeInterval<ProgressFromTo>(duration);
    a->from_ = fromPercentage;
    a->to_ = toPercentage;
    return a;
}
void ProgressFromTo::update(float t) {
    // The cast gives null both for a stopped action and for a target that is no ProgressTimer;
    // either way nothing happens.
    if (auto* p = dynamic_cast<ProgressTimer*>(target_))
        p->setPercentage(lerp(from_, to_, t));
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    auto a = makeInterval<ProgressTo>(duration);
    a->to_ = percentage;
    return a;
}
void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    auto* p = dynamic_cast<ProgressTimer*>(target);
    from_ = p ? p->getPercentage() : 0;
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return makeInterval<DelayTime>(duration);
}

// --- instant actions --------------------------------------------------------------------------

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show);
}
void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide);
}
void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    RefPtr<RemoveSelf> a(new RemoveSelf);
    a->cleanup_ = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    // This can drop the parent's reference to the node; ActionManager::update holds one of its own
    // until the target's turn is over.
    if (target_)
        target_->removeFromParentAndCleanup(cleanup_);
}

RefPtr<Place> Place::create(const Vec2& position) {
    RefPtr<Place> a(new Place);
    a->position_ = position;
    return a;
}
void Place::update(float) {
    if (target_)
        target_->setPosition(position_);
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    RefPtr<CallFunc> a(new CallFunc);
    a->fn_ = std::move(fn);
    return a;
}
void CallFunc::update(float) {
    // An empty function is allowed and does nothing; calling it would throw.
    if (fn_) {
        auto fn = fn_;  // the call may drop the last reference to this action
        fn();
    }
}

// --- composites -------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Null entries are dropped here because the code below and the later updates use each child
    // unchecked.
    std::erase(actions, nullptr);
    float total = 0;
    for (auto& a : actions)
        total += a->getDuration();
    auto s = makeInterval<Sequence>(total);
    s->actions_ = std::move(actions);
    return s;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    // Progress is turned back into seconds. With children of 1 s and 2 s, t = 0.5 gives now = 1.5:
    // the first is finished and the second gets (1.5 - 1) / 2 = 0.25.
    double now = double(t) * duration_;
    double start = 0;
    for (size_t i = 0; i < current_; ++i)
        start += actions_[i]->getDuration();
    // Finish every action whose end the time has passed, then advance the one it is in.
    while (current_ < actions_.size()) {
        Node* target = getOriginalTarget();
        if (!target_)
            return;  // stopped from inside a child
        FiniteTimeAction* a = actions_[current_].get();
        RefPtr<FiniteTimeAction> keep(a);
        double end = start + a->getDuration();
        // A child is started only when its turn comes, so it reads the state its predecessors left
        // behind.
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        // At t = 1 all remaining children finish, even if rounding in the summed durations leaves
        // now just short of end.
        bool finished = t >= 1 || now >= end;
        if (finished) {
            a->update(1);
            // If the child stopped the sequence, stop() has already stopped that child too, so
            // leave without doing it again or moving on.
            if (!target_)
                return;
            a->stop();
            ++current_;
            currentStarted_ = false;
            start = end;
            continue;
        }
        // A zero-length child does not get here: its end equals its start, which now has reached,
        // so there is no division by zero.
        a->update(float((now - start) / a->getDuration()));
        return;
    }
}

void Sequence::stop() {
    // Just the child in progress needs stopping; update has stopped those before it, and those
    // after it have not been started.
    if (current_ < actions_.size() && currentStarted_)
        actions_[current_]->stop();
    ActionInterval::stop();
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::erase(actions, nullptr);
    float total = 0;
    for (auto& a : actions)
        total = std::max(total, a->getDuration());
    // The longest child sets the duration. With children of 1 s and 4 s, t = 0.5 means 2 s: the
    // first is finished and the second is at 0.5.
    auto s = makeInterval<Spawn>(total);
    s->actions_ = std::move(actions);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::update(float t) {
    double now = double(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        // target_ is tested for each child, since an earlier one may have stopped the spawn.
        if (finished_[i] || !target_)
            continue;
        RefPtr<FiniteTimeAction> a = actions_[i];
        float d = a->getDuration();
        if (t >= 1 || now >= d) {
            // Marked before update(1), so that if the child stops the spawn, Spawn::stop skips it
            // and it is stopped once, below.
            finished_[i] = true;
            a->update(1);
            a->stop();
        } else {
            a->update(float(now / d));
        }
    }
}

void Spawn::stop() {
    // finished_ is empty until the first start, when there are no started children to stop.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_.empty() && !finished_[i])
            actions_[i]->stop();
    ActionInterval::stop();
}

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    auto r = makeInterval<Repeat>(action ? action->getDuration() * float(times) : 0);
    r->inner_ = action;
    r->times_ = times;
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerStarted_ = false;
}

void Repeat::update(float t) {
    if (!inner_)
        return;
    double d = inner_->getDuration();
    // With an inner action of 2 s run 3 times, t = 0.75 gives now = 4.5. Two runs are finished and
    // the third gets (4.5 - 4) / 2 = 0.25.
    double now = double(t) * duration_;
    while (done_ < times_ && target_) {
        if (!innerStarted_) {
            inner_->startWithTarget(getOriginalTarget());
            innerStarted_ = true;
        }
        // With a zero-length inner action each end is 0, so all the runs happen within one update.
        double end = (done_ + 1) * d;
        if (t >= 1 || now >= end) {
            inner_->update(1);
            inner_->stop();
            ++done_;
            innerStarted_ = false;
            continue;
        }
        inner_->update(float((now - done_ * d) / d));
        return;
    }
}

void Repeat::stop() {
    if (inner_ && innerStarted_)
        inner_->stop();
    ActionInterval::stop();
}

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
    RefPtr<RepeatForever> r(new RepeatForever);
    r->inner_ = action;
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_)
        return;
    RefPtr<FiniteTimeAction> inner = inner_;
    inner->step(dt);
    // Carry the time past the inner action's end into its next run (a few runs at most per step;
    // a zero-length action runs once per step).
    for (int i = 0; i < 64 && target_ && inner->isDone(); ++i) {
        double over = 0;
        // Time left over exists just for intervals: an inner of 1 s that reaches 1.15 passes 0.15
        // on to its next run. For an instant action it stays 0, which ends the loop below.
        if (auto* iv = dynamic_cast<ActionInterval*>(inner.get()))
            over = iv->getElapsed() - iv->getDuration();
        inner->stop();
        if (!target_)
            return;
        // Restarted before the break, so the next step finds a fresh run and not a finished one.
        inner->startWithTarget(target_);
        if (over <= 0 || inner->getDuration() <= 0)
            break;
        inner->step(float(over));
    }
}

void RepeatForever::stop() {
    if (inner_)
        inner_->stop();
    Action::stop();
}

}  // namespace engine
