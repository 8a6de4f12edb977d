#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// The one way for work of other threads (the HTTP worker, the game service's thread, host
// callbacks) to reach game code: they post a task here, and the main thread runs the tasks in the
// order they were posted when it drains the queue, once per tick (Director::tick). Tools and tests
// without a director call drain() themselves.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    static MainThreadQueue* getInstance();

    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Any thread.
    void post(Task task);

    // Main thread: runs the tasks posted before the call (a task that posts another leaves it for
    // the next drain, so a drain always ends) and destroys them here. Returns how many ran.
    std::size_t drain();

    // Blocks until a task waits or the time is up (loops without a frame clock). True when a task
    // waits.
    bool waitForTasks(std::chrono::milliseconds timeout);

    std::size_t size() const;

    // Called on the posting thread after each post (null: none), for a host that sleeps until
    // events come to be woken by a task too.
    void setWaker(void (*waker)()) { waker_ = waker; }

private:
    MainThreadQueue() = default;

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Task> tasks_;
    std::atomic<void (*)()> waker_{nullptr};
};

}  // namespace engine
