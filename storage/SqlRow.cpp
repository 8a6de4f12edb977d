/*
 * Stores a row's cells and owns them; the constructor and addCells both end in the appending
 * addCell.
 */
#include "storage/SqlRow.h"

#include <stdexcept>

SqlRow::SqlRow(std::vector<std::unique_ptr<SqlCell>> cells) {
    // Inside the constructor this runs SqlRow's own addCells, even for a subclass that overrides
    // it.
    addCells(std::move(cells));
}

void SqlRow::addCell(std::unique_ptr<SqlCell> cell) {
    cells_.push_back(std::move(cell));
}

std::unique_ptr<SqlCell> SqlRow::addCell(std::unique_ptr<SqlCell> cell, size_t index) {
    if (index < cells_.size()) {
        std::unique_ptr<SqlCell> replaced = std::move(cells_[index]);
        cells_[index] = std::move(cell);
        // The caller decides when the old cell dies, since a column may still point to it.
        return replaced;
    }
    if (index != cells_.size())
        throw std::out_of_range("SqlRow::addCell");
    cells_.push_back(std::move(cell));
    return nullptr;
}

void SqlRow::addCells(std::vector<std::unique_ptr<SqlCell>> cells) {
    for (auto& cell : cells) {
        if (!cell)
            break;
        addCell(std::move(cell));
    }
}

std::string SqlRow::toString() const {
    std::string out = "row; data size =" + std::to_string(cells_.size()) + "\ndata: \n";
    for (const auto& cell : cells_)
        out += cell->toString() + ", ";
    return out;
}
