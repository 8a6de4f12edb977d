/*
 * Hands work from other threads to whichever thread drains: post() appends under the mutex, and
 * drain() takes the whole batch out before running any of it.
 */
#include "engine/system/MainThreadQueue.h"

#include <utility>

namespace engine {

MainThreadQueue* MainThreadQueue::getInstance() {
    // Never destroyed: worker threads may still post while static objects go at exit.
    static MainThreadQueue* queue = new MainThreadQueue();
    return queue;
}

void MainThreadQueue::post(Task task) {
    if (!task)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Signalled after the lock is released, so a woken waitForTasks() need not block on this
    // thread.
    posted_.notify_all();
    if (void (*wake)() = waker_.load())
        wake();
}

std::size_t MainThreadQueue::drain() {
    std::deque<Task> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tasks_.empty())
            return 0;  // the usual frame: nothing to do
        // The tasks run without the mutex, so a task may call post() or size() without deadlock.
        ready.swap(tasks_);
    }
    const std::size_t count = ready.size();
    while (!ready.empty()) {
        Task task = std::move(ready.front());
        ready.pop_front();
        task();
    }
    return count;
}

bool MainThreadQueue::waitForTasks(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate absorbs spurious wakeups and returns at once for a task posted earlier.
    return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

std::size_t MainThreadQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
