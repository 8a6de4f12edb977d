#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Decodes picture files on worker threads ahead of their first use, so that start-up can read
// the first screens' pictures while the window and the graphics context are still being made.
// The worker only reads and decodes; textures are made on the main thread from what it left.
class ImagePrefetcher {
public:
    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        bool ok = false;
    };

    static constexpr unsigned kMaxWorkers = 4;

    // Starts decoding (key, absolute path) pairs in order on worker threads of its own.
    explicit ImagePrefetcher(std::vector<std::pair<std::string, std::string>> files);
    ImagePrefetcher(const ImagePrefetcher&) = delete;
    ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

    bool has(const std::string& key) const;
    // The decoded picture of key, waiting while it is still being decoded; nullopt when key was
    // not asked for (or was taken already).
    std::optional<Decoded> take(const std::string& key);

private:
    // Shared with the worker, which outlives the prefetcher if it has to (it is detached).
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        std::map<std::string, std::optional<Decoded>> pictures;  // empty optional: still to come
        std::vector<std::pair<std::string, std::string>> queue;
        size_t next = 0;  // the next file of the queue a worker takes
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
