#pragma once

#include <functional>
#include <utility>

namespace engine {

// The lifetime of one registration (a listener, a callback): while the handle lives the
// registration stands; destroying the handle, or cancel(), ends it, so nothing is called on an
// object that has gone. Keep it as a member of the object that registered. Move-only.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    // cancel runs once, when the handle is cancelled or destroyed.
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~Subscription() { cancel(); }

    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends the registration now; later calls do nothing.
    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace engine
