#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The one source of randomness: uniform 32-bit values from the C library's arc4random. Tests feed
// a fixed sequence; while fed values remain they are returned in order, then arc4random again.
class Random {
public:
    static std::uint32_t next();
    // next() reduced modulo n (the game's convention); n must be > 0.
    static std::uint32_t below(std::uint32_t n);

    static void feed(std::vector<std::uint32_t> values);
    static void clearFeed();
    static size_t fedRemaining();
};

}  // namespace engine
