#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class HttpClient;
struct HttpResponse;

// The lifetime of one HTTP request, as HttpClient::get returns it: while the handle lives the answer
// will be delivered; destroying the handle or cancel() drops it (the callback and what it holds are
// released at once, and a transfer that is running is aborted). Keep it as a member of the object
// whose callback it is. Main thread only; move-only.
class [[nodiscard]] RequestHandle {
public:
    // Shared by the handle, the client and its worker.
    struct State {
        std::atomic<bool> cancelled{false};  // read by the worker thread
        bool finished = false;               // answered or cancelled (main thread)
        std::function<void(HttpClient&, const HttpResponse&)> callback;  // main thread only

        // Marks the request finished and releases the callback; false when it already was.
        bool finish() {
            if (finished)
                return false;
            finished = true;
            callback = nullptr;
            return true;
        }
    };

    RequestHandle() = default;
    explicit RequestHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~RequestHandle() { cancel(); }

    RequestHandle(RequestHandle&& other) noexcept : state_(std::move(other.state_)) {}
    RequestHandle& operator=(RequestHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    RequestHandle(const RequestHandle&) = delete;
    RequestHandle& operator=(const RequestHandle&) = delete;

    // Drops the answer; nothing is called for this request any more. Later calls do nothing.
    void cancel() {
        if (!state_)
            return;
        state_->cancelled = true;
        // The callback is released after the state is marked, so what it holds may cancel too.
        std::function<void(HttpClient&, const HttpResponse&)> dropped = std::move(state_->callback);
        state_->finish();
        state_.reset();
    }

    // Sent, and neither answered nor cancelled yet.
    bool pending() const { return state_ && !state_->finished; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
