/*
 * Serves 32-bit random values, taking fed ones first in the order given and drawing from the
 * platform once they run out.
 */
#include "engine/system/Random.h"

#include <stdlib.h>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include <deque>

namespace engine {
namespace {
std::deque<std::uint32_t>& fed() {
    static std::deque<std::uint32_t> values;
    return values;
}
}  // namespace

std::uint32_t Random::next() {
    auto& q = fed();
    if (!q.empty()) {
        std::uint32_t v = q.front();
        q.pop_front();
        return v;
    }
#ifdef __EMSCRIPTEN__
    // The browser's C library has no arc4random; getentropy draws from crypto.getRandomValues.
    std::uint32_t v = 0;
    getentropy(&v, sizeof v);
    return v;
#else
    return arc4random();
#endif
}

// Zero returns 0 without consuming a fed value; otherwise a fed 17 with n = 5 gives 2.
std::uint32_t Random::below(std::uint32_t n) {
    return n == 0 ? 0 : next() % n;
}

// Appends, so values left from an earlier feed come out first.
void Random::feed(std::vector<std::uint32_t> values) {
    auto& q = fed();
    q.insert(q.end(), values.begin(), values.end());
}

void Random::clearFeed() {
    fed().clear();
}

size_t Random::fedRemaining() {
    return fed().size();
}

}  // namespace engine
