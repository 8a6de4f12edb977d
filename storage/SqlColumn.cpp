/*
 * Keeps a column's cell pointers and reads cell values by the column's type. Two lists work side
 * by side: cells_ gives the order by row and owns nothing, while made_ owns the cells created here
 * until takeCell passes them on. A cell dropped from cells_ therefore lives on in made_ or in its
 * row.
 */
#include "storage/SqlColumn.h"

#include <algorithm>
#include <stdexcept>

SqlCell* SqlColumn::keep(std::unique_ptr<SqlCell> cell) {
    made_.push_back(std::move(cell));
    return made_.back().get();
}

// An index equal to the size appends. Later cells move down one place while the rows stay
// untouched, so the caller has to keep both in step.
SqlCell* SqlColumn::newCellAt(size_t index) {
    if (index > cells_.size())
        throw std::out_of_range("SqlColumn::newCellAt");
    SqlCell* cell = keep(std::make_unique<SqlCell>());
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(index), cell);
    return cell;
}

SqlCell* SqlColumn::newCell() {
    SqlCell* cell = keep(std::make_unique<SqlCell>());
    cells_.push_back(cell);
    return cell;
}

void SqlColumn::addCell(SqlCell* cell) {
    cells_.push_back(cell);
}

void SqlColumn::addCells(const std::vector<SqlCell*>& cells) {
    for (SqlCell* cell : cells)
        addCell(cell);
}

void SqlColumn::removeCellAt(size_t index) {
    if (index >= cells_.size())
        throw std::out_of_range("SqlColumn::removeCellAt");
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(index));
}

// 4, for example, is ignored, while the SqlType overload stores its argument unchecked.
void SqlColumn::setType(int type) {
    if (type == 1 || type == 2 || type == 3 || type == 5)
        type_ = static_cast<SqlType>(type);
}

std::string SqlColumn::getTypeString() const {
    switch (type_) {
        case SqlType::Text:
            return "TEXT";
        case SqlType::Integer:
            return "INT";
        case SqlType::Real:
            return "REAL";
        // valueText writes booleans as 1 or 0, so an integer column holds them.
        case SqlType::Boolean:
            return "INT";
    }
    return "NULL";
}

// The copy owns its new cells through made_, which lets SqlObject::addColumn move them into rows.
// The index is not copied; addColumn sets it.
std::unique_ptr<SqlColumn> SqlColumn::clone() const {
    auto copy = std::make_unique<SqlColumn>();
    copy->setName(name_);
    copy->setType(type_);
    for (const SqlCell* cell : cells_)
        copy->addCell(copy->keep(cell->clone()));
    return copy;
}

std::string SqlColumn::valueText(const SqlCell& cell) const {
    switch (type_) {
        case SqlType::Text:
            return cell.getTextValue();
        case SqlType::Integer:
            return std::to_string(cell.getIntegerValue());
        case SqlType::Real:
            return SqlCell::realText(cell.getRealValue());
        case SqlType::Boolean:
            return cell.getBooleanValue() ? "1" : "0";
    }
    return "";
}

std::string SqlColumn::toString() const {
    std::string out = "column: " + name_ + "; data type = " + std::to_string(static_cast<int>(type_)) +
                      "; data size =" + std::to_string(cells_.size()) + "\ndata: \n";
    for (const SqlCell* cell : cells_)
        out += valueText(*cell) + ", ";
    return out;
}

// Only ownership moves: cells_ still points at the cell, so the new owner must keep it alive while
// the column refers to it.
std::unique_ptr<SqlCell> SqlColumn::takeCell(SqlCell* cell) {
    auto it = std::find_if(made_.begin(), made_.end(), [cell](const auto& p) { return p.get() == cell; });
    if (it == made_.end())
        return nullptr;
    std::unique_ptr<SqlCell> owned = std::move(*it);
    made_.erase(it);
    return owned;
}
