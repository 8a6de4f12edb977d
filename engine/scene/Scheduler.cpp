/*
 * Runs per-frame and timed callbacks from one list of entries, ordered by priority and then by
 * when they were added. Cancelling only marks an entry dead; the next update erases the dead ones,
 * sorts if something was added, and walks a copy of the list, so callbacks may add or cancel
 * entries while it runs. Pausing is held per target rather than per entry.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/system/Ref.h"
#include "engine/system/RefPtr.h"

namespace engine {

struct Scheduler::Entry {
    Callback fn;
    void* target = nullptr;
    std::string key;  // empty for the per-frame update
    bool isUpdate = false;
    int priority = 0;
    unsigned long long order = 0;
    float interval = 0;
    unsigned repeat = REPEAT_FOREVER;  // runs left after the first
    float delay = 0;
    // Scaled seconds counted towards the next run.
    double elapsed = 0;
    bool first = true;
    bool alive = true;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const Callback& fn, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // The paused argument counts only for a target without a state; one left by pauseTarget or an
    // earlier schedule wins.
    if (!paused_.count(target))
        paused_[target] = paused;
    if (Entry* e = findTimer(target, key)) {
        e->fn = fn;
        e->interval = interval;
        e->repeat = repeat;
        e->delay = delay;
        // The wait starts over, though the entry keeps its place in the running order.
        e->elapsed = 0;
        e->first = true;
        return;
    }
    auto e = std::make_shared<Entry>();
    e->fn = fn;
    e->target = target;
    e->key = key;
    e->interval = interval;
    e->repeat = repeat;
    e->delay = delay;
    e->order = ++serial_;
    e->priority = 1 << 30;  // timed callbacks run after every per-frame update
    entries_.push_back(e);
    sorted_ = false;
}

void Scheduler::scheduleUpdate(const Callback& fn, void* target, int priority, bool paused) {
    if (!paused_.count(target))
        paused_[target] = paused;
    unscheduleUpdate(target);
    auto e = std::make_shared<Entry>();
    e->fn = fn;
    e->target = target;
    e->isUpdate = true;
    e->priority = priority;
    e->order = ++serial_;
    entries_.push_back(e);
    sorted_ = false;
}

Scheduler::Entry* Scheduler::findTimer(void* target, const std::string& key) const {
    for (auto& e : entries_)
        if (e->alive && !e->isUpdate && e->target == target && e->key == key)
            return e.get();
    return nullptr;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* e = findTimer(target, key))
        e->alive = false;
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& e : entries_)
        if (e->alive && e->isUpdate && e->target == target)
            e->alive = false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& e : entries_)
        if (e->target == target)
            e->alive = false;
    // With the state gone, the paused argument of the next schedule counts again.
    paused_.erase(target);
    keepAlive_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_)
        e->alive = false;
    paused_.clear();
    keepAlive_.clear();
}

void Scheduler::pauseTarget(void* target) {
    paused_[target] = true;
}
void Scheduler::resumeTarget(void* target) {
    paused_[target] = false;
}
bool Scheduler::isTargetPaused(void* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void Scheduler::setKeepAlive(void* target, Ref* ref) {
    keepAlive_[target] = ref;
}

double Scheduler::secondsUntilDue() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (!e->alive || isTargetPaused(e->target))
            continue;
        // Interval 0 gives 0 even while a delay is still running; a time scale of 0 must leave
        // here, before the division below.
        if (e->isUpdate || e->interval <= 0 || timeScale_ <= 0)
            return 0;
        const double due = e->first ? double(e->delay) + (e->delay > 0 ? 0 : e->interval) : e->interval;
        // Elapsed time is scaled, so the rest is divided back: due 1 and elapsed 0.4 at scale 2
        // leave 0.3 seconds.
        soonest = std::min(soonest, std::max(0.0, due - e->elapsed) / timeScale_);
    }
    return soonest;
}

void Scheduler::update(float rawDt) {
    double dt = double(rawDt) * timeScale_;
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
    if (!sorted_) {
        std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
        sorted_ = true;
    }
    // A callback can append to entries_ and reallocate it; the copy stays valid and keeps its
    // entries alive. Entries added meanwhile first run in the next update.
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& e : snapshot) {
        if (!e->alive || isTargetPaused(e->target))
            continue;
        auto keep = keepAlive_.find(e->target);
        // Holds the target past the callback, which may drop the last other reference to it.
        RefPtr<Ref> guard(keep != keepAlive_.end() ? keep->second : nullptr);
        if (e->isUpdate) {
            Callback fn = e->fn;
            fn(float(dt));
            continue;
        }
        e->elapsed += dt;
        // Fires as often as the step covers (a long step catches up), at most 100 times.
        for (int guardCount = 0; e->alive && guardCount < 100; ++guardCount) {
            // With interval 2, runs come at 2, 4, 6 without a delay, and at 0.5, 2.5, 4.5 with a
            // delay of 0.5.
            double due = e->first ? double(e->delay) + (e->delay > 0 ? 0 : e->interval) : e->interval;
            if (e->elapsed < due)
                break;
            e->elapsed -= due;
            e->first = false;
            // A repeat of 2 gives three runs: it falls to 1, then 0, and the run that finds 0 is
            // the last.
            bool last = e->repeat == 0;
            if (e->repeat != REPEAT_FOREVER && e->repeat > 0)
                --e->repeat;
            // Marked before the call, so a callback that schedules its own key again gets a new
            // entry that stays alive.
            if (last)
                e->alive = false;
            // Copied because rescheduling the same key from inside assigns e->fn during the call.
            Callback fn = e->fn;
            fn(float(e->interval > 0 ? e->interval : dt));
            // Due is 0 after the first run, so without this break the loop would go on to its
            // limit within one tick.
            if (e->interval <= 0) {
                e->elapsed = 0;
                break;
            }
        }
    }
}

}  // namespace engine
