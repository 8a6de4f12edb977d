#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Per-frame callbacks and timed callbacks, keyed by (target, key). Targets are non-owning; a
// node unschedules itself when it is cleaned up or destroyed. Safe against changes from inside
// a callback.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    Scheduler();
    ~Scheduler();

    // Every tick (interval 0) or every interval seconds; runs repeat more times after the first,
    // the first after delay. Re-scheduling an existing key changes its timing.
    void schedule(const Callback& fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(const Callback& fn, void* target, float interval, bool paused, const std::string& key) {
        schedule(fn, target, interval, REPEAT_FOREVER, 0, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // One per-frame callback per target, run before the timed ones, lower priority first.
    void scheduleUpdate(const Callback& fn, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Keeps a Ref target alive while its callback runs (the node may be removed from inside).
    void setKeepAlive(void* target, Ref* ref);

    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);
    // Seconds until a callback is due: 0 with a per-frame update, infinite with none scheduled.
    double secondsUntilDue() const;

private:
    struct Entry;
    // The live timed callback of (target, key), or null.
    Entry* findTimer(void* target, const std::string& key) const;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::unordered_map<void*, bool> paused_;
    std::unordered_map<void*, Ref*> keepAlive_;
    float timeScale_ = 1;
    unsigned long long serial_ = 0;
    bool sorted_ = true;
};

}  // namespace engine
