#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/SqlCell.h"
#include "storage/SqlType.h"

// One column of a table: a name, a type and references to its cells (cell i belongs to row i).
// The rows own the cells. Cells the column makes itself (newCell, newCellAt, clone) are kept by
// the column until a row takes them with takeCell, so none is lost.
class SqlColumn {
public:
    SqlColumn() = default;
    SqlColumn(const SqlColumn&) = delete;
    SqlColumn& operator=(const SqlColumn&) = delete;

    virtual SqlCell* newCellAt(size_t index);
    virtual SqlCell* newCell();
    virtual void addCell(SqlCell* cell);
    virtual void addCells(const std::vector<SqlCell*>& cells);
    virtual const std::vector<SqlCell*>& cells() const { return cells_; }
    // Out of range: std::out_of_range.
    virtual SqlCell* cellAt(size_t index) const { return cells_.at(index); }
    // Drops the reference; the cell itself stays.
    virtual void removeCellAt(size_t index);
    // 1, 2, 3 and 5 are stored; any other number leaves the type unchanged.
    virtual void setType(int type);
    virtual std::string getTypeString() const;
    virtual size_t numberOfCells() const { return cells_.size(); }
    virtual void clear() { cells_.clear(); }
    virtual std::unique_ptr<SqlColumn> clone() const;
    virtual std::string toString() const;
    virtual const std::string& getName() const { return name_; }
    virtual void setName(const std::string& name) { name_ = name; }
    virtual SqlType getType() const { return type_; }
    virtual void setType(SqlType type) { type_ = type; }
    virtual int getIndex() const { return index_; }
    virtual void setIndex(int index) { index_ = index; }
    virtual ~SqlColumn() = default;

    // The cell's value read as this column's type: the text as it is, the integer in decimal, the
    // real with six decimals, "1"/"0" for a boolean, empty for any other type.
    std::string valueText(const SqlCell& cell) const;

    // Hands over a cell this column made and no row has taken yet; null for any other cell.
    std::unique_ptr<SqlCell> takeCell(SqlCell* cell);

private:
    SqlCell* keep(std::unique_ptr<SqlCell> cell);

    std::string name_;
    SqlType type_ = SqlType::Text;
    int index_ = 0;
    std::vector<SqlCell*> cells_;
    std::vector<std::unique_ptr<SqlCell>> made_;
};
