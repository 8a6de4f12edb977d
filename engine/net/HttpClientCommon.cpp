// What both backends of HttpClient share (libcurl on a worker, the browser's fetch): the queue of
// requests, answers handed to their callbacks, the pending count and the settings. The lock costs
// nothing in a page.
#include <algorithm>
#include <mutex>

#include "engine/net/HttpClient.h"

namespace engine {

// Each request has one State, shared by the pending_ map, the queued Request and the returned
// handle. deliver() later finds it by id, takes it out of the map and runs the callback unless the
// handle finished the state first. mutex_ is released before a callback runs, because the callback
// may call get(), which locks it again.
RequestHandle HttpClient::get(const std::string& url, const std::string& tag, HttpCallback callback) {
    return send(url, tag, std::move(callback), std::nullopt);
}

RequestHandle HttpClient::get(const std::string& url, const std::string& tag, HttpCallback callback,
                              std::chrono::milliseconds budget) {
    return send(url, tag, std::move(callback), budget);
}

RequestHandle HttpClient::send(const std::string& url, const std::string& tag, HttpCallback callback,
                               std::optional<std::chrono::milliseconds> budget) {
    auto state = std::make_shared<RequestHandle::State>();
    state->callback = std::move(callback);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::uint64_t id = ++lastId_;
        pending_.emplace(id, state);
        std::chrono::milliseconds connect = connectTimeout_, total = timeout_;
        // A budget can only shorten the limits: with the defaults of 8000 and 20000 ms, 10000
        // gives 8000 and 10000, while 5000 gives 5000 for both.
        if (budget) {
            connect = std::min(connect, *budget);
            total = std::min(total, *budget);
        }
        requests_.push_back(Request{id, url, tag, state, connect, total, maxBodySize_});
    }
    queued();
    return RequestHandle(std::move(state));
}

void HttpClient::deliver(std::uint64_t id, const HttpResponse& response) {
    std::shared_ptr<RequestHandle::State> state;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pending_.find(id);
        if (it == pending_.end())
            return;
        state = std::move(it->second);
        pending_.erase(it);
    }
    if (state->finished)
        return;  // cancelled: the answer is dropped
    // Moved out before finish(), which clears the stored callback. The local copy also keeps the
    // function alive while it runs, even if it drops its own handle, and the request already
    // counts as finished by then.
    HttpCallback callback = std::move(state->callback);
    state->finish();
    if (callback)
        callback(*this, response);
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t count = 0;
    // A cancelled request keeps its entry until deliver() erases it, so the map's size would be
    // too high: three entries with one cancelled count as 2.
    for (const auto& [id, state] : pending_)
        count += state->finished ? 0 : 1;
    return count;
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds t) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = t;
}

void HttpClient::setTimeout(std::chrono::milliseconds t) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeout_ = t;
}

void HttpClient::setMaxBodySize(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxBodySize_ = bytes;
}

std::chrono::milliseconds HttpClient::getConnectTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connectTimeout_;
}

std::chrono::milliseconds HttpClient::getTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeout_;
}

size_t HttpClient::getMaxBodySize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxBodySize_;
}

}  // namespace engine
