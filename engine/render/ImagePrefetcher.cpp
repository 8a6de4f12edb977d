#include "engine/render/ImagePrefetcher.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/render/Texture2D.h"

namespace engine {

ImagePrefetcher::ImagePrefetcher(std::vector<std::pair<std::string, std::string>> files)
    : state_(std::make_shared<State>()) {
#ifdef __EMSCRIPTEN__
    // A page has no threads to decode on: nothing is taken, and every picture is decoded where it
    // is first used, as without a prefetcher.
    files.clear();
    return;
#endif
    for (const auto& [key, path] : files)
        state_->pictures[key] = std::nullopt;
    state_->queue = std::move(files);
    // A few workers take the files in order: the first ones (the largest, asked for first) come
    // soonest.
    unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMaxWorkers);
    for (unsigned w = 0; w < workers; ++w)
        std::thread([state = state_] {
            while (true) {
                std::pair<std::string, std::string> file;
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    if (state->next >= state->queue.size())
                        break;
                    file = state->queue[state->next++];
                }
                Decoded d;
                std::ifstream in(file.second, std::ios::binary);
                std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                std::istreambuf_iterator<char>());
                d.ok = !bytes.empty() &&
                       Texture2D::decode(bytes.data(), bytes.size(), d.width, d.height, d.rgba);
                std::lock_guard<std::mutex> lock(state->mutex);
                state->pictures[file.first] = std::move(d);
                state->ready.notify_all();
            }
            // SDL keeps per-thread data (its error text) that a thread it did not start must give back.
            SDL_TLSCleanup();
        }).detach();
}

bool ImagePrefetcher::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->pictures.count(key) != 0;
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

}  // namespace engine
