#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/SqlCell.h"

// One row of a table: its cells in column order, owned by the row.
class SqlRow {
public:
    SqlRow() = default;
    // The list ends at its first null cell.
    explicit SqlRow(std::vector<std::unique_ptr<SqlCell>> cells);
    SqlRow(const SqlRow&) = delete;
    SqlRow& operator=(const SqlRow&) = delete;

    virtual void addCell(std::unique_ptr<SqlCell> cell);
    // Below the number of cells the cell replaces the one at index, which is handed back to the
    // caller (not destroyed); at the number of cells it is appended; beyond, std::out_of_range.
    virtual std::unique_ptr<SqlCell> addCell(std::unique_ptr<SqlCell> cell, size_t index);
    // Appends the cells up to the first null one.
    virtual void addCells(std::vector<std::unique_ptr<SqlCell>> cells);
    virtual const std::vector<std::unique_ptr<SqlCell>>& cells() const { return cells_; }
    // Out of range: std::out_of_range.
    virtual SqlCell* cellAt(size_t index) const { return cells_.at(index).get(); }
    virtual size_t numberOfCells() const { return cells_.size(); }
    virtual std::string toString() const;
    virtual ~SqlRow() = default;

private:
    std::vector<std::unique_ptr<SqlCell>> cells_;
};
