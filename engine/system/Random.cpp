#include "engine/system/Random.h"

#include <stdlib.h>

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
    return arc4random();
}

std::uint32_t Random::below(std::uint32_t n) {
    return n == 0 ? 0 : next() % n;
}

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
