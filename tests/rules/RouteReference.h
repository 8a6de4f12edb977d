#pragma once

#include <vector>

#include "core/BoardPoint.h"

// An independent statement of the connection rule for the tests: the fewest turns of a route of
// axis-aligned segments from a to b through empty cells, where the ring of positions just outside
// the grid is always free. Walks segments outwards from a, one turn at a time.
class RouteReference {
public:
    RouteReference(int rows, int columns, const std::vector<int>& values)
        : rows_(rows), columns_(columns), values_(values) {}

    static constexpr int kNoRoute = 99;

    bool free(int r, int c) const {
        if (r < 0 || c < 0 || r >= rows_ || c >= columns_)
            return true;
        return values_[static_cast<size_t>(r * columns_ + c)] == -1;
    }
    bool inRing(int r, int c) const { return r >= -1 && c >= -1 && r <= rows_ && c <= columns_; }

    int minTurns(BoardPoint a, BoardPoint b, int maxTurns = 2) const {
        struct Leg {
            BoardPoint at;
            int dir;
        };
        static const int dr[4] = {-1, 1, 0, 0};
        static const int dc[4] = {0, 0, -1, 1};
        std::vector<Leg> frontier{{a, -1}};
        for (int turns = 0; turns <= maxTurns; ++turns) {
            std::vector<Leg> next;
            for (const Leg& leg : frontier) {
                for (int d = 0; d < 4; ++d) {
                    if (leg.dir >= 0 && (d / 2) == (leg.dir / 2))
                        continue;  // must turn
                    BoardPoint p = leg.at;
                    while (true) {
                        p = {p.x + dr[d], p.y + dc[d]};
                        if (!inRing(p.x, p.y))
                            break;
                        if (p == b)
                            return turns;
                        if (!free(p.x, p.y))
                            break;
                        next.push_back({p, d});
                    }
                }
            }
            frontier = std::move(next);
        }
        return kNoRoute;
    }

    // True when the segment from a to b is axis-aligned, inside the ring, and every position
    // strictly between its ends is free.
    bool clearSegment(BoardPoint a, BoardPoint b) const {
        if (!inRing(a.x, a.y) || !inRing(b.x, b.y))
            return false;
        if (a.x != b.x && a.y != b.y)
            return false;
        const int sr = (b.x > a.x) - (b.x < a.x);
        const int sc = (b.y > a.y) - (b.y < a.y);
        for (BoardPoint p{a.x + sr, a.y + sc}; !(p == b); p = {p.x + sr, p.y + sc}) {
            if (!free(p.x, p.y))
                return false;
        }
        return true;
    }

private:
    int rows_;
    int columns_;
    std::vector<int> values_;
};
