#pragma once

// A board position: x is the row, y is the column, both 0-based. Route corners may lie one step
// outside the grid (row -1 or rows, column -1 or columns).
struct BoardPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};
