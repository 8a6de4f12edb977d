#include "engine/render/ImagePrefetcher.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/render/Texture2D.h"

namespace engine {

ImagePrefetcher::ImagePrefetcher(std::vector<Request> requests) : state_(std::make_shared<State>()) {
    add(std::move(requests));
}

void ImagePrefetcher::add(std::vector<Request> requests) {
#ifdef __EMSCRIPTEN__
    // A page has no threads to decode on: nothing is taken, and every picture is decoded where it
    // is first used, as without a prefetcher.
    requests.clear();
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        for (Request& r : requests) {
            if (state_->pictures.count(r.key))
                continue;
            state_->pictures[r.key] = std::nullopt;
            state_->queue.push_back(std::move(r));
        }
    }
    startWorkers();
}

void ImagePrefetcher::startWorkers() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // A few workers take the files in order: the first ones (the largest, asked for first) come
    // soonest.
    const unsigned wanted = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMaxWorkers);
    const size_t waiting = state_->queue.size() - state_->next;
    while (state_->workers < wanted && state_->workers < waiting) {
        ++state_->workers;
        std::thread([state = state_] { work(state); }).detach();
    }
}

void ImagePrefetcher::work(const std::shared_ptr<State>& state) {
    while (true) {
        Request request;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // A request dropped before its turn is skipped.
            while (state->next < state->queue.size() && !state->pictures.count(state->queue[state->next].key))
                ++state->next;
            if (state->next >= state->queue.size()) {
                state->queue.clear();
                state->next = 0;
                --state->workers;
                break;
            }
            request = std::move(state->queue[state->next++]);
        }
        Decoded d;
        std::ifstream in(request.path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        d.ok = !bytes.empty() && Texture2D::decode(bytes.data(), bytes.size(), d.width, d.height, d.rgba);
        d.sourceWidth = d.width;
        d.sourceHeight = d.height;
        if (d.ok && request.shown) {
            const Size shown = request.shown(Size(float(d.width), float(d.height)));
            // Never below the pixels shown; only worth it when it saves a good part of them.
            const int w = int(std::ceil(shown.width)), h = int(std::ceil(shown.height));
            if (w > 0 && h > 0 && w < d.width * 9 / 10 && h < d.height * 9 / 10)
                Texture2D::shrink(d.width, d.height, d.rgba, w, h);
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        auto it = state->pictures.find(request.key);
        if (it != state->pictures.end())
            it->second = std::move(d);
        state->ready.notify_all();
    }
    // SDL keeps per-thread data (its error text) that a thread it did not start must give back.
    SDL_TLSCleanup();
}

bool ImagePrefetcher::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->pictures.count(key) != 0;
}

bool ImagePrefetcher::isReady(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->pictures.find(key);
    return it != state_->pictures.end() && it->second.has_value();
}

std::optional<ImagePrefetcher::Decoded> ImagePrefetcher::take(const std::string& key) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    auto it = state_->pictures.find(key);
    if (it == state_->pictures.end())
        return std::nullopt;
    state_->ready.wait(lock, [&] { return it->second.has_value(); });
    std::optional<Decoded> d = std::move(it->second);
    state_->pictures.erase(it);
    return d;
}

void ImagePrefetcher::drop(const std::string& key) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->pictures.erase(key);
}

}  // namespace engine
