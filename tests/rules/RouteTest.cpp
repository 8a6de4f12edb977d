/*
 * Pins down the exact result of the connection check for hand-drawn boards, one or more for each
 * route shape. The table gives a board, two tiles, whether they connect and the line points
 * expected afterwards; one test runs every row through checkCondition and then reads the points
 * from the shared MatrixManager. Two smaller tests cover empty cells and the bare straight-line
 * check.
 */
#include <gtest/gtest.h>

#include "core/MatrixManager.h"
#include "tests/rules/BoardText.h"

namespace {

using Points = std::vector<BoardPoint>;

// Points hold the row in x and the column in y. They may lie one step outside the grid, at -1 or
// at the row or column count: in "U along row 0" the B at (0, 1) blocks the direct line, so the
// route turns at (-1, 0) and (-1, 2).
struct RouteCase {
    const char* name;
    std::vector<std::string> board;
    BoardPoint t1, t2;
    bool connects;
    // The order is not always the walking order. Lines, L, U and Z shapes list t1 and t2 before
    // the corners, while UL shapes list the corners first. In "Z across the rows" the corner next
    // to t2, (1, 2), comes before (1, 0). A failed check still leaves the two tiles in the list.
    Points linePoints;  // the expected list after the check
};

// Every route shape with its exact line-point order; 'B' tiles block cells.
const RouteCase kRoutes[] = {
    {"line, side by side", {"...", ".AA", "..."}, {1, 1}, {1, 2}, true, {{1, 1}, {1, 2}}},
    {"line, down a column", {".A.", "...", ".A."}, {0, 1}, {2, 1}, true, {{0, 1}, {2, 1}}},
    {"L through P before Q",
     {".....", ".A...", ".....", "...A.", "....."},
     {1, 1},
     {3, 3},
     true,
     {{1, 1}, {3, 3}, {1, 3}}},
    {"L through Q when P is taken",
     {".....", ".A.B.", ".....", "...A.", "....."},
     {1, 1},
     {3, 3},
     true,
     {{1, 1}, {3, 3}, {3, 1}}},
    {"L from below: P is (r2, c1)",
     {".....", "...A.", ".....", ".A...", "....."},
     {3, 1},
     {1, 3},
     true,
     {{3, 1}, {1, 3}, {1, 1}}},
    {"U along row 0", {"ABA", "..."}, {0, 0}, {0, 2}, true, {{0, 0}, {0, 2}, {-1, 0}, {-1, 2}}},
    {"U along the last row", {"...", "ABA"}, {1, 0}, {1, 2}, true, {{1, 0}, {1, 2}, {2, 0}, {2, 2}}},
    {"U along column 0", {"A.", "B.", "A."}, {0, 0}, {2, 0}, true, {{0, 0}, {2, 0}, {0, -1}, {2, -1}}},
    {"U along the last column", {".A", ".B", ".A"}, {0, 1}, {2, 1}, true, {{0, 1}, {2, 1}, {0, 2}, {2, 2}}},
    {"U upward before downward",
     {".....", ".ABA.", ".....", "....."},
     {1, 1},
     {1, 3},
     true,
     {{1, 1}, {1, 3}, {0, 1}, {0, 3}}},
    {"U downward when up is blocked",
     {".....", ".B...", ".ABA.", ".....", "....."},
     {2, 1},
     {2, 3},
     true,
     {{2, 1}, {2, 3}, {3, 1}, {3, 3}}},
    {"U around the top edge",
     {"..B..", ".ABA.", "....."},
     {1, 1},
     {1, 3},
     true,
     {{1, 1}, {1, 3}, {-1, 1}, {-1, 3}}},
    {"U around the bottom edge",
     {".B...", ".ABA.", "..B.."},
     {1, 1},
     {1, 3},
     true,
     {{1, 1}, {1, 3}, {3, 1}, {3, 3}}},
    {"U leftward in a column",
     {".....", "..A..", "..B..", "..A..", "....."},
     {1, 2},
     {3, 2},
     true,
     {{1, 2}, {3, 2}, {1, 1}, {3, 1}}},
    {"U rightward when left is blocked",
     {".....", ".BA..", "..B..", "..A..", "....."},
     {1, 2},
     {3, 2},
     true,
     {{1, 2}, {3, 2}, {1, 3}, {3, 3}}},
    {"U around the left edge",
     {".....", "..A..", "BBB..", "..A.."},
     {1, 2},
     {3, 2},
     true,
     {{1, 2}, {3, 2}, {1, -1}, {3, -1}}},
    {"U around the right edge",
     {".....", ".BA..", "..BBB", "..A.."},
     {1, 2},
     {3, 2},
     true,
     {{1, 2}, {3, 2}, {1, 5}, {3, 5}}},
    {"UL over the top edge",
     {"..BA.", ".....", ".AB.."},
     {2, 1},
     {0, 3},
     true,
     {{-1, 1}, {-1, 3}, {2, 1}, {0, 3}}},
    {"UL past the right edge", {"A..", "B.B", "..A"}, {0, 0}, {2, 2}, true, {{0, 3}, {2, 3}, {0, 0}, {2, 2}}},
    {"UL under the bottom edge",
     {"A.B", "...", ".BA"},
     {0, 0},
     {2, 2},
     true,
     {{3, 0}, {3, 2}, {0, 0}, {2, 2}}},
    {"UL past the left edge, second tile first",
     {"AB.", "B..", ".A."},
     {0, 0},
     {2, 1},
     true,
     {{2, -1}, {0, -1}, {0, 0}, {2, 1}}},
    {"UL inside, second tile first",
     {"...", "AB.", "B.A"},
     {1, 0},
     {2, 2},
     true,
     {{0, 2}, {0, 0}, {1, 0}, {2, 2}}},
    {"Z across the rows", {"A.B", "...", "B.A"}, {0, 0}, {2, 2}, true, {{0, 0}, {2, 2}, {1, 2}, {1, 0}}},
    {"Z across the rows, second tile above",
     {"A.B", "...", "B.A"},
     {2, 2},
     {0, 0},
     true,
     {{2, 2}, {0, 0}, {1, 0}, {1, 2}}},
    {"Z across the columns", {"A.B", "B..", "B.A"}, {0, 0}, {2, 2}, true, {{0, 0}, {2, 2}, {2, 1}, {0, 1}}},
    {"Z across the columns, second tile left",
     {"A.B", "B..", "B.A"},
     {2, 2},
     {0, 0},
     true,
     {{2, 2}, {0, 0}, {0, 1}, {2, 1}}},
    {"Z skips a step blocked on the other tile's line",
     {"A.B", "..B", "...", "B.A"},
     {0, 0},
     {3, 2},
     true,
     {{0, 0}, {3, 2}, {2, 2}, {2, 0}}},
    {"no route: crossed pairs", {"AB", "BA"}, {0, 0}, {1, 1}, false, {{0, 0}, {1, 1}}},
    {"no route: boxed in above and below", {"BBB", "ABA", "BBB"}, {1, 0}, {1, 2}, false, {{1, 0}, {1, 2}}},
};

TEST(RulesRoutes, LinePointsOfEveryShape) {
    MatrixManager* mm = MatrixManager::getInstance();
    for (const RouteCase& c : kRoutes) {
        SCOPED_TRACE(c.name);
        useBoard(c.board);
        // Must run before the points are read, since it is what fills them for this row's board.
        EXPECT_EQ(mm->checkCondition(c.t1.x, c.t1.y, c.t2.x, c.t2.y), c.connects);
        // Vector equality compares positions too, so the same corners in another order fail.
        EXPECT_EQ(mm->getLinePoints(), c.linePoints);
    }
}

// The two cells are neighbours with nothing between them, so only their being empty can make the
// check refuse.
TEST(RulesRoutes, BothCellsEmptyNeverConnect) {
    MatrixManager* mm = MatrixManager::getInstance();
    useBoard({"...", "..."});
    EXPECT_FALSE(mm->checkCondition(0, 0, 0, 1));
}

// Only cells strictly between the ends count. From column 1 to 2 the tiles B and C are themselves
// the ends, so the line is clear; from 0 to 3 they lie in between and block it.
TEST(RulesRoutes, StraightLineIgnoresItsEndCells) {
    MatrixManager* mm = MatrixManager::getInstance();
    useBoard({"ABCA"});
    EXPECT_TRUE(mm->checkLine(0, 1, 0, 2));
    EXPECT_FALSE(mm->checkLine(0, 0, 0, 3));
    // A cell joined to itself has nothing in between and counts as a clear line.
    EXPECT_TRUE(mm->checkLine(0, 2, 0, 2));
    // The ends share neither row nor column, so no straight line exists.
    EXPECT_FALSE(mm->checkLine(0, 0, 1, 1));
    // checkLine only answers; unlike checkCondition it records no points, even when the line is
    // clear.
    EXPECT_TRUE(mm->getLinePoints().empty());
}

}  // namespace
