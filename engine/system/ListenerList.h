#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/system/Subscription.h"

namespace engine {

// Listeners of one kind, each registered for the lifetime of the Subscription that add() returns.
// The list may go before the handles (they then do nothing), and a listener may be added or removed
// while the others are being called: one removed during a notification is not called any more, one
// added is called from the next notification on. Main thread only.
template <class Listener>
class ListenerList {
public:
    [[nodiscard]] Subscription add(Listener* listener) {
        if (!listener)
            return Subscription();
        const std::uint64_t id = ++state_->lastId;
        state_->entries.push_back(Entry{id, listener});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                state->remove(id);
        });
    }

    // Calls call(listener) for every listener registered now and still registered when its turn
    // comes, in the order of registration.
    template <class Call>
    void forEach(Call&& call) {
        std::shared_ptr<State> state = state_;  // the list may be dropped from inside a call
        std::vector<std::uint64_t> ids;
        ids.reserve(state->entries.size());
        for (const Entry& e : state->entries)
            ids.push_back(e.id);
        for (std::uint64_t id : ids) {
            if (Listener* listener = state->find(id))
                call(*listener);
        }
    }

    bool empty() const { return state_->entries.empty(); }
    std::size_t size() const { return state_->entries.size(); }

private:
    struct Entry {
        std::uint64_t id;
        Listener* listener;  // not owned: the handle ends the entry before the listener goes
    };
    struct State {
        std::uint64_t lastId = 0;
        std::vector<Entry> entries;
        void remove(std::uint64_t id) {
            entries.erase(
                std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }),
                entries.end());
        }
        Listener* find(std::uint64_t id) const {
            for (const Entry& e : entries) {
                if (e.id == id)
                    return e.listener;
            }
            return nullptr;
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
