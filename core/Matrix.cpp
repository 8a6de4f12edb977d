/*
 * Turns a row-major value list into the board and keeps its parts in step: the value grid, one
 * square per cell, and the list of squares still holding a tile. Taking a tile off needs two
 * calls, removeSquare for the list and disable for the grid, and leaves the square itself in
 * place. Swapping moves values between squares and copies them to the grid, so positions and the
 * list stay as they were.
 */
#include "core/Matrix.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

Matrix::Matrix() {
    GameManager* game = GameManager::getInstance();
    initWithData(game->getMatrixRow(), game->getMatrixColumn(), game->getMatrixData());
}

Matrix::Matrix(int rows, int columns, const std::vector<int>& values) {
    initWithData(rows, columns, values);
}

void Matrix::initWithData(int rows, int columns, const std::vector<int>& values) {
    row_ = std::max(rows, 0);
    column_ = std::max(columns, 0);
    const size_t cells = static_cast<size_t>(row_) * static_cast<size_t>(column_);
    values_.assign(cells, Square::kEmpty);
    squares_.clear();
    squares_.reserve(cells);
    remain_.clear();
    if (values.size() < cells) {
        MLOG_WARN("board has %zu values for %zu cells; the missing cells are empty", values.size(), cells);
    }
    for (int i = 0; i < row_; ++i) {
        for (int j = 0; j < column_; ++j) {
            // With 8 columns, cell (1, 2) gets serial 1 * 8 + 2 = 10.
            const size_t serial = offset(i, j);
            // A short value list must not be read past its end: the cells it lacks are empty.
            const int v = serial < values.size() ? values[serial] : Square::kEmpty;
            values_[serial] = v;
            auto square = std::make_unique<Square>(v);
            square->setPosition({i, j});
            square->setSIndex(static_cast<int>(serial));
            if (v >= 0)
                remain_.push_back(square.get());
            squares_.push_back(std::move(square));
        }
    }
}

void Matrix::removeSquare(Square* square) {
    auto it = std::find(remain_.begin(), remain_.end(), square);
    if (it == remain_.end()) {
        MLOG_WARN("cannot remove square");
        return;
    }
    remain_.erase(it);
}

void Matrix::swapItems() {
    const size_t n = remain_.size();
    // With an empty list the loop does not run, so no number is drawn from an empty range.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = engine::Random::below(static_cast<std::uint32_t>(n));
        if (j != i)
            swap2Item(remain_[i], remain_[j]);
    }
}

void Matrix::swap2Item(Square* first, Square* second) {
    const int kept = first->getIndex();
    first->setIndex(second->getIndex());
    second->setIndex(kept);
    // Route checks read the grid, not the squares, so both cells must be rewritten after the
    // exchange.
    const BoardPoint p1 = first->getPosition();
    const BoardPoint p2 = second->getPosition();
    setValue(p1.x, p1.y, first->getIndex());
    setValue(p2.x, p2.y, second->getIndex());
}
