/*
 * Decides whether two selected tiles join, and reshuffles a board that has no move. A selection
 * runs through executeCheckEatable to checkCondition, which tries routes from straight to two
 * turns and leaves the tiles and turning points of a found one in linePoints_; the move search
 * uses the same check, so it overwrites those points. Cell lookups take grid cells only: ring
 * coordinates such as row -1 go into linePoints_ and are never looked up.
 */
#include "core/MatrixManager.h"

#include <algorithm>
#include <map>

#include "core/GameManager.h"
#include "engine/system/Log.h"

MatrixManager* MatrixManager::getInstance() {
    // Lives for the whole run, never destroyed.
    static MatrixManager* instance = new MatrixManager();
    return instance;
}

void MatrixManager::setMatrix(std::unique_ptr<Matrix> matrix) {
    // The selection points into the outgoing board, which is destroyed at the replacement after
    // this one, so it must not outlive the switch.
    selected_.clear();
    previous_ = std::move(matrix_);
    matrix_ = std::move(matrix);
}

void MatrixManager::newGame() {
    selected_.clear();
    linePoints_.clear();
    setMatrix(std::make_unique<Matrix>());
    if (searchEatable(5).empty())
        resetMatrix(false);
}

bool MatrixManager::executeCheckEatable(Square* square) {
    if (!matrix_)
        return false;
    // A mismatch leaves both squares selected, so the caller must call unselected() afterwards; a
    // third square on top would make checkEatable fail on the count.
    selected_.push_back(square);
    if (selected_.size() == 1)
        return false;
    if (!checkEatable())
        return false;

    // Both the square and its grid cell must be emptied: the selection test asks the square,
    // routes read the grid.
    for (Square* s : selected_) {
        s->setIndex(Square::kEmpty);
        matrix_->removeSquare(s);
    }
    for (Square* s : selected_) {
        const BoardPoint p = s->getPosition();
        matrix_->disable(p.x, p.y);
    }
    GameManager* game = GameManager::getInstance();
    game->addScore(kPairScore);
    if (isFinish())
        game->wonGame();
    return true;
}

bool MatrixManager::checkEatable() {
    if (selected_.size() != 2)
        return false;
    Square* first = selected_[0];
    Square* second = selected_[1];
    // A tile never pairs with itself, even if a caller selects the same square twice.
    if (first == second)
        return false;
    if (!first->isEquals(*second))
        return false;
    const BoardPoint a = first->getPosition();
    const BoardPoint b = second->getPosition();
    return checkCondition(a.x, a.y, b.x, b.y) && linePoints_.size() <= 4;
}

void MatrixManager::addToLinePoint(int row, int column) {
    const BoardPoint p{row, column};
    // Points are kept once each, since callers judge a route by their number: 2 for a line, 3 for
    // one turn, 4 for two.
    if (std::find(linePoints_.begin(), linePoints_.end(), p) == linePoints_.end())
        linePoints_.push_back(p);
}

// Tries routes with fewer turns first, so a success has the fewest points. After a false result
// linePoints_ may hold leftovers, because checkZ adds both tiles before it looks. Pictures are not
// compared here.
bool MatrixManager::checkCondition(int r1, int c1, int r2, int c2) {
    linePoints_.clear();
    if (isEmpty(r1, c1) && isEmpty(r2, c2))
        return false;
    if (checkLine(r1, c1, r2, c2)) {
        addToLinePoint(r1, c1);
        addToLinePoint(r2, c2);
        return true;
    }
    return checkL(r1, c1, r2, c2) || checkU(r1, c1, r2, c2, true) || checkUL(r1, c1, r2, c2) ||
           checkZ(r1, c1, r2, c2);
}

bool MatrixManager::checkLine(int r1, int c1, int r2, int c2) {
    // Only the cells strictly between the ends count, so neighbours join at once and the ends may
    // be tiles: from (2, 1) to (2, 4) columns 2 and 3 must be empty.
    if (r1 == r2) {
        for (int k = std::min(c1, c2) + 1; k < std::max(c1, c2); ++k) {
            if (!isEmpty(r1, k))
                return false;
        }
        return true;
    }
    if (c1 == c2) {
        for (int k = std::min(r1, r2) + 1; k < std::max(r1, r2); ++k) {
            if (!isEmpty(k, c1))
                return false;
        }
        return true;
    }
    return false;
}

bool MatrixManager::corners(int r1, int c1, int r2, int c2, BoardPoint& p, BoardPoint& q) {
    if (r1 == r2 || c1 == c2)
        return false;
    // Both branches yield the same two cells and differ only in which is tried first. For (1, 1)
    // and (3, 4) they are (1, 4), then (3, 1).
    if (r1 < r2 && c1 < c2) {
        p = {r1, c2};
        q = {r2, c1};
    } else {
        p = {r2, c1};
        q = {r1, c2};
    }
    return true;
}

bool MatrixManager::checkL(int r1, int c1, int r2, int c2) {
    BoardPoint p, q;
    if (!corners(r1, c1, r2, c2, p, q))
        return false;
    for (const BoardPoint& k : {p, q}) {
        if (isEmpty(k.x, k.y) && checkLine(r1, c1, k.x, k.y) && checkLine(k.x, k.y, r2, c2)) {
            addToLinePoint(r1, c1);
            addToLinePoint(r2, c2);
            addToLinePoint(k.x, k.y);
            return true;
        }
    }
    return false;
}

// Records the two turns of a found U. checkUL passes withTiles as false because one end there is
// an empty corner, and adds the real tiles itself.
bool MatrixManager::uSuccess(bool withTiles, int ra, int ca, int rb, int cb, BoardPoint x, BoardPoint y) {
    if (withTiles) {
        addToLinePoint(ra, ca);
        addToLinePoint(rb, cb);
    }
    addToLinePoint(x.x, x.y);
    addToLinePoint(y.x, y.y);
    return true;
}

// Looks for a route that leaves both ends on the same side, for ends sharing a row or column. It
// steps outward while the cells in line with both ends are empty and takes the first line that is
// clear between them. For (2, 1) and (2, 4) it tries row 1, row 0, then the ring at row -1; a tile
// at (1, 1) or (1, 4) stops that side, and the rows below follow.
bool MatrixManager::checkU(int ra, int ca, int rb, int cb, bool withTiles) {
    linePoints_.clear();
    const int rows = matrix_->getRow();
    const int cols = matrix_->getColumn();

    // Both ends on the same edge: the route runs along the ring just outside it.
    if (ra == 0 && rb == 0)
        return uSuccess(withTiles, ra, ca, rb, cb, {-1, ca}, {-1, cb});
    if (ra == rows - 1 && rb == rows - 1)
        return uSuccess(withTiles, ra, ca, rb, cb, {rows, ca}, {rows, cb});
    if (ca == 0 && cb == 0)
        return uSuccess(withTiles, ra, ca, rb, cb, {ra, -1}, {rb, -1});
    if (ca == cols - 1 && cb == cols - 1)
        return uSuccess(withTiles, ra, ca, rb, cb, {ra, cols}, {rb, cols});

    if (ra == rb) {
        for (int w = ra - 1; w >= 0; --w) {
            if (!isEmpty(w, ca) || !isEmpty(w, cb))
                break;
            if (checkLine(w, ca, w, cb))
                return uSuccess(withTiles, ra, ca, rb, cb, {w, ca}, {w, cb});
            // Row 0 was reached through open cells at both ends but is blocked in between, so the
            // ring above it serves.
            if (w == 0)
                return uSuccess(withTiles, ra, ca, rb, cb, {-1, ca}, {-1, cb});
        }
        for (int w = ra + 1; w <= rows - 1; ++w) {
            if (!isEmpty(w, ca) || !isEmpty(w, cb))
                return false;
            if (checkLine(w, ca, w, cb))
                return uSuccess(withTiles, ra, ca, rb, cb, {w, ca}, {w, cb});
            if (w == rows - 1)
                return uSuccess(withTiles, ra, ca, rb, cb, {rows, ca}, {rows, cb});
        }
        return false;
    }
    if (ca == cb) {
        for (int k = ca - 1; k >= 0; --k) {
            if (!isEmpty(ra, k) || !isEmpty(rb, k))
                break;
            if (checkLine(ra, k, rb, k))
                return uSuccess(withTiles, ra, ca, rb, cb, {ra, k}, {rb, k});
            if (k == 0)
                return uSuccess(withTiles, ra, ca, rb, cb, {ra, -1}, {rb, -1});
        }
        for (int k = ca + 1; k <= cols - 1; ++k) {
            if (!isEmpty(ra, k) || !isEmpty(rb, k))
                return false;
            if (checkLine(ra, k, rb, k))
                return uSuccess(withTiles, ra, ca, rb, cb, {ra, k}, {rb, k});
            if (k == cols - 1)
                return uSuccess(withTiles, ra, ca, rb, cb, {ra, cols}, {rb, cols});
        }
        return false;
    }
    return false;
}

// Joins tiles on different rows and columns by a straight run from one tile to an empty corner,
// then a U from that corner to the other tile. With the corner at (r1, c2), the U to the second
// tile sets off along row r1, where the first tile lies, so the corner is no turn and the route
// still has 4 points.
bool MatrixManager::checkUL(int r1, int c1, int r2, int c2) {
    linePoints_.clear();
    BoardPoint p, q;
    if (!corners(r1, c1, r2, c2, p, q))
        return false;
    for (const BoardPoint& k : {p, q}) {
        if (!isEmpty(k.x, k.y))
            continue;
        if (checkU(k.x, k.y, r2, c2, false) && checkLine(r1, c1, k.x, k.y)) {
            addToLinePoint(r1, c1);
            addToLinePoint(r2, c2);
            return true;
        }
        // A U may have been found before the straight run failed; its points must go.
        linePoints_.clear();
        if (checkU(k.x, k.y, r1, c1, false) && checkLine(r2, c2, k.x, k.y)) {
            addToLinePoint(r1, c1);
            addToLinePoint(r2, c2);
            return true;
        }
        linePoints_.clear();
    }
    return false;
}

bool MatrixManager::checkZ(int r1, int c1, int r2, int c2) {
    linePoints_.clear();
    addToLinePoint(r1, c1);
    addToLinePoint(r2, c2);
    // Walks down from the upper tile and looks for a row between the two to cross over on. For (1,
    // 1) and (4, 3), row 2 works when (2, 1), (2, 2), (2, 3) and (3, 3) are empty. The other
    // branches mirror this with the tiles exchanged or columns in place of rows.
    if (r1 < r2) {
        for (int i = r1 + 1; i < r2 && isEmpty(i, c1); ++i) {
            if (isEmpty(i, c2) && checkLine(i, c2, r2, c2) && checkLine(i, c2, i, c1)) {
                addToLinePoint(i, c2);
                addToLinePoint(i, c1);
                return true;
            }
        }
    }
    if (r2 < r1) {
        for (int i = r2 + 1; i < r1 && isEmpty(i, c2); ++i) {
            if (isEmpty(i, c1) && checkLine(i, c1, r1, c1) && checkLine(i, c2, i, c1)) {
                addToLinePoint(i, c2);
                addToLinePoint(i, c1);
                return true;
            }
        }
    }
    if (c1 < c2) {
        for (int k = c1 + 1; k < c2 && isEmpty(r1, k); ++k) {
            if (isEmpty(r2, k) && checkLine(r2, k, r2, c2) && checkLine(r1, k, r2, k)) {
                addToLinePoint(r2, k);
                addToLinePoint(r1, k);
                return true;
            }
        }
    }
    if (c2 < c1) {
        for (int k = c2 + 1; k < c1 && isEmpty(r2, k); ++k) {
            if (isEmpty(r1, k) && checkLine(r1, k, r1, c1) && checkLine(r1, k, r2, k)) {
                addToLinePoint(r2, k);
                addToLinePoint(r1, k);
                return true;
            }
        }
    }
    return false;
}

// Returns the first joinable equal pair in row-major order, or an empty list, and leaves that
// pair's route in linePoints_. The limit is exclusive: 5 accepts every route, 4 leaves out those
// with two turns.
std::vector<BoardPoint> MatrixManager::searchEatable(int maxPoints) {
    if (!matrix_)
        return {};
    const int rows = matrix_->getRow();
    const int cols = matrix_->getColumn();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int v = matrix_->getValue(i, j);
            if (v == Square::kEmpty)
                continue;
            for (int k = 0; k < rows; ++k) {
                for (int l = 0; l < cols; ++l) {
                    if (matrix_->getValue(k, l) != v || (k == i && l == j))
                        continue;
                    if (checkCondition(i, j, k, l) && static_cast<int>(linePoints_.size()) < maxPoints) {
                        MLOG_TRACE("\n===========search==========\n");
                        MLOG_TRACE("(%d, %d) and (%d, %d)", i, j, k, l);
                        MLOG_TRACE("\n=======================\n");
                        return {{i, j}, {k, l}};
                    }
                }
            }
        }
    }
    return {};
}

void MatrixManager::resetMatrix(bool /*flag*/) {
    if (!matrix_)
        return;
    std::map<int, int> counts;
    bool repeated = false;
    // An empty board also counts as not repeated. Past this test some picture occurs twice, which
    // placeMove needs.
    for (Square* s : matrix_->getRemainSquares())
        repeated |= ++counts[s->getIndex()] >= 2;
    if (!repeated) {
        // No two remaining tiles show the same picture: no arrangement has a move.
        MLOG_WARN("reshuffle skipped: no picture is left twice");
        return;
    }
    for (int tries = 0; tries < kMaxShuffleTries; ++tries) {
        matrix_->swapItems();
        if (!searchEatable(5).empty())
            return;
    }
    MLOG_WARN("reshuffle found no move in %d tries; placing a pair", kMaxShuffleTries);
    placeMove();
    // The result is dropped; the call leaves linePoints_ describing a move, as a successful try
    // does.
    searchEatable(5);
}

// Puts two equal pictures on the first two remaining squares (in list order) that a route joins.
// Routes depend only on which cells are occupied, so exchanging values keeps that route open.
// Two remaining squares are always joined by some route, so this always finds a place.
void MatrixManager::placeMove() {
    const std::vector<Square*> remain = matrix_->getRemainSquares();
    std::map<int, int> counts;
    for (Square* s : remain)
        ++counts[s->getIndex()];

    Square* p = nullptr;
    Square* q = nullptr;
    for (size_t a = 0; a < remain.size() && !p; ++a) {
        for (size_t b = a + 1; b < remain.size(); ++b) {
            const BoardPoint pa = remain[a]->getPosition();
            const BoardPoint pb = remain[b]->getPosition();
            if (checkCondition(pa.x, pa.y, pb.x, pb.y)) {
                p = remain[a];
                q = remain[b];
                break;
            }
        }
    }
    if (!p)
        return;

    int value = Square::kEmpty;
    if (counts[p->getIndex()] >= 2) {
        value = p->getIndex();
    } else if (counts[q->getIndex()] >= 2) {
        value = q->getIndex();
    } else {
        for (Square* s : remain) {
            if (counts[s->getIndex()] >= 2) {
                value = s->getIndex();
                break;
            }
        }
    }
    auto holder = [&](Square* except) -> Square* {
        for (Square* s : remain) {
            if (s != except && s->getIndex() == value)
                return s;
        }
        return nullptr;
    };
    // The giver must not be the partner square, or a picture already in place there would be taken
    // away. With A, B, C, C in list order and the first two squares chosen, C is the picture: the
    // list becomes C, B, A, C, then C, C, A, B.
    if (p->getIndex() != value)
        matrix_->swap2Item(p, holder(q));
    if (q->getIndex() != value)
        matrix_->swap2Item(q, holder(p));
}

bool MatrixManager::isFinish() const {
    return !matrix_ || matrix_->remainCount() == 0;
}

void MatrixManager::unselected() {
    // A lone first tile stays selected and waits for its partner.
    if (selected_.size() == 2)
        selected_.clear();
}
