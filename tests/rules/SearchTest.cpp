#include <gtest/gtest.h>

#include "core/MatrixManager.h"
#include "engine/system/LogCapture.h"
#include "tests/rules/BoardText.h"

namespace {

using Points = std::vector<BoardPoint>;

TEST(RulesSearch, FirstCellInRowMajorOrderWinsAndIsLogged) {
    MatrixManager* mm = MatrixManager::getInstance();
    // (0,0) has its partner at the far end of the board; the B pair side by side comes later.
    useBoard({"A.BB", ".DCD", "...A"});
    engine::LogCapture log;
    EXPECT_EQ(mm->searchEatable(5), (Points{{0, 0}, {2, 3}}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"\n===========search==========\n", "(0, 0) and (2, 3)",
                                                     "\n=======================\n"}));
    // The route of the pair found stays for the caller.
    EXPECT_EQ(mm->getLinePoints(), (Points{{0, 0}, {2, 3}, {2, 0}}));
}

TEST(RulesSearch, MaxPointsBoundsTheRoute) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int maxPoints;
        Points expected;
    };
    const Case cases[] = {
        {"U only: no hint", {"ABA"}, 4, {}},
        {"U only: a move", {"ABA"}, 5, {{0, 0}, {0, 2}}},
        {"Z only: no hint", {"A.B", "...", "B.A"}, 4, {}},
        {"Z only: a move", {"A.B", "...", "B.A"}, 5, {{0, 0}, {2, 2}}},
        {"L is a hint", {"A..", ".B.", "..A"}, 4, {{0, 0}, {2, 2}}},
        // (0,0)-(2,2) needs an UL route (4 points): the hint falls to the C pair.
        {"two-turn pair skipped", {"A..", ".CC", ".CA"}, 4, {{1, 1}, {1, 2}}},
        {"two-turn pair found", {"A..", ".CC", ".CA"}, 5, {{0, 0}, {2, 2}}},
        {"bound is strict", {"A..", ".CC", ".CA"}, 2, {}},
        {"stuck", {"AB", "BA"}, 5, {}},
        {"empty", {"..", ".."}, 5, {}},
    };
    MatrixManager* mm = MatrixManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useBoard(c.board);
        EXPECT_EQ(mm->searchEatable(c.maxPoints), c.expected);
        if (c.maxPoints == 4) {
            EXPECT_EQ(mm->searchForHint(), c.expected);
        }
    }
}

}  // namespace
