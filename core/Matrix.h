#pragma once

#include <memory>
#include <vector>

#include "core/Square.h"

// The board of the level being played: a grid of tile values, one Square per cell, and the list of
// squares that still hold a tile (row-major; matched squares are taken out).
// Row and column arguments are trusted: callers pass cells inside the grid.
class Matrix final {
public:
    // Built from the game state's board size and value list.
    Matrix();
    // Built from explicit data (the same rules as the game state's).
    Matrix(int rows, int columns, const std::vector<int>& values);
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    virtual int getRow() const { return row_; }
    virtual int getColumn() const { return column_; }

    Square* getSquare(int row, int col) const { return squares_[offset(row, col)].get(); }
    bool isEnable(int row, int col) const { return values_[offset(row, col)] != Square::kEmpty; }
    int getValue(int row, int col) const { return values_[offset(row, col)]; }
    void setValue(int row, int col, int value) { values_[offset(row, col)] = value; }
    void disable(int row, int col) { setValue(row, col, Square::kEmpty); }

    std::vector<Square*> getRemainSquares() const { return remain_; }
    size_t remainCount() const { return remain_.size(); }
    void removeSquare(Square* square);

    void swapItems();
    void swap2Item(Square* first, Square* second);

private:
    void initWithData(int rows, int columns, const std::vector<int>& values);
    size_t offset(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(column_) + static_cast<size_t>(col);
    }

    int row_ = 0;
    int column_ = 0;
    std::vector<int> values_;
    std::vector<std::unique_ptr<Square>> squares_;
    std::vector<Square*> remain_;  // non-owning; the squares belong to squares_
};
