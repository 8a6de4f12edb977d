#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace enginetest {

// How far two frames read back (RGBA pixels of the same size) differ: the channel values that
// differ and the largest step between two of them.
struct FrameDifference {
    size_t differ = 0;
    int most = 0;

    static FrameDifference of(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        FrameDifference d;
        for (size_t p = 0; p < a.size() && p < b.size(); ++p)
            if (const int step = std::abs(int(a[p]) - int(b[p])); step > 0) {
                ++d.differ;
                d.most = step > d.most ? step : d.most;
            }
        return d;
    }
};

}  // namespace enginetest
