#pragma once

#include <memory>
#include <vector>

#include "core/BoardPoint.h"
#include "core/Matrix.h"
#include "core/Square.h"

// The rule book of the puzzle: owns the current board, the tiles selected in this move and the
// line points of the last route examined; decides whether two tiles connect, removes matched
// pairs, searches for a move and reshuffles a stuck board.
//
// Two tiles connect when a route of at most three straight segments joins them through empty
// cells; the middle segment of a two-turn route may run along the ring just outside the grid.
class MatrixManager {
public:
    // Random reshuffles tried before a move is placed on the board directly.
    static constexpr int kMaxShuffleTries = 100;
    static constexpr int kPairScore = 20;

    static MatrixManager* getInstance();

    MatrixManager(const MatrixManager&) = delete;
    MatrixManager& operator=(const MatrixManager&) = delete;

    // Null before the first game.
    virtual Matrix* getMatrix() const { return matrix_.get(); }
    // The replaced board is kept until the next replacement: the board view of the previous game
    // may still refer to it until its screen is gone.
    virtual void setMatrix(std::unique_ptr<Matrix> matrix);

    void newGame();
    bool executeCheckEatable(Square* square);
    bool checkEatable();

    bool checkCondition(int r1, int c1, int r2, int c2);
    bool checkLine(int r1, int c1, int r2, int c2);
    bool checkL(int r1, int c1, int r2, int c2);
    bool checkU(int r1, int c1, int r2, int c2, bool withTiles);
    bool checkUL(int r1, int c1, int r2, int c2);
    bool checkZ(int r1, int c1, int r2, int c2);
    void addToLinePoint(int row, int column);
    std::vector<BoardPoint> getLinePoints() const { return linePoints_; }

    std::vector<BoardPoint> searchEatable(int maxPoints);
    std::vector<BoardPoint> searchForHint() { return searchEatable(4); }
    void resetMatrix(bool flag);
    bool isFinish() const;

    int numberOfSelectedItems() const { return static_cast<int>(selected_.size()); }
    Square* getSelectedItem(int i) const { return selected_.at(static_cast<size_t>(i)); }
    void unselected();
    void clearSelectedItems() { selected_.clear(); }

private:
    MatrixManager() = default;
    virtual ~MatrixManager() = default;

    bool isEmpty(int row, int col) const { return !matrix_->isEnable(row, col); }
    // The two corners of the rectangle spanned by the tiles; false when they share a row or column.
    static bool corners(int r1, int c1, int r2, int c2, BoardPoint& p, BoardPoint& q);
    bool uSuccess(bool withTiles, int ra, int ca, int rb, int cb, BoardPoint x, BoardPoint y);
    void placeMove();

    std::unique_ptr<Matrix> matrix_;
    std::unique_ptr<Matrix> previous_;
    std::vector<Square*> selected_;  // non-owning; squares of the current board
    std::vector<BoardPoint> linePoints_;
};
