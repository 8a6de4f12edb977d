/*
 * Holds a table in memory and writes the SQL text for it. Columns and keys are set up first; rows
 * then arrive through addRow, or with the cells of a column in addColumn, and the query methods
 * read a given row's cells by column position. Rows own the cells and columns only point at them,
 * so a change has to reach both sides. Statements find the key through idFieldIndexes_;
 * idFieldNames_ does not enter them.
 */
#include "storage/SqlObject.h"

#include <stdexcept>

#include "engine/system/Log.h"

namespace {
// A list's entries up to its end marker (a null name or -1); the first entry is always taken.
template <typename T>
std::vector<T> entries(std::initializer_list<T> list, T endMarker) {
    std::vector<T> out;
    for (T entry : list) {
        // {"id", "score", nullptr, "x"} gives two entries. A leading null name gets through and is
        // stored by the callers as an empty name.
        if (entry == endMarker && !out.empty())
            break;
        out.push_back(entry);
    }
    return out;
}
}  // namespace

void SqlObject::setColumnNames(std::initializer_list<const char*> names) {
    const auto list = entries(names, static_cast<const char*>(nullptr));
    for (size_t i = 0; i < list.size(); ++i) {
        // i grows by one, so a missing column is always the next to append. Names and types can
        // therefore be set in either order.
        SqlColumn* column = i < columns_.size() ? columns_[i].get() : newColumn();
        column->setName(list[i] ? list[i] : "");
    }
}

void SqlObject::setColumnTypes(std::initializer_list<int> types) {
    const auto list = entries(types, -1);
    for (size_t i = 0; i < list.size(); ++i) {
        SqlColumn* column = i < columns_.size() ? columns_[i].get() : newColumn();
        column->setType(list[i]);
    }
}

void SqlObject::setIdFieldNames(std::initializer_list<const char*> names) {
    for (const char* name : entries(names, static_cast<const char*>(nullptr)))
        idFieldNames_.push_back(name ? name : "");
}

// Positions count columns from 0. The vector overload replaces the list, while this one extends
// it.
void SqlObject::setIdFieldIndexes(std::initializer_list<int> indexes) {
    for (int index : entries(indexes, -1))
        idFieldIndexes_.push_back(index);
}

SqlColumn* SqlObject::newColumn() {
    return addColumn(std::make_unique<SqlColumn>());
}

std::unique_ptr<SqlRow> SqlObject::newRow() const {
    return std::make_unique<SqlRow>();
}

SqlColumn* SqlObject::addColumn(std::unique_ptr<SqlColumn> column) {
    const size_t index = columns_.size();
    column->setIndex(static_cast<int>(index));
    SqlColumn* added = column.get();
    columns_.push_back(std::move(column));
    // Cell i goes into row i at the new column's index, and rows are made where there are too few.
    // A third column has index 2, so existing rows need at least two cells, or SqlRow::addCell
    // throws std::out_of_range.
    for (size_t i = 0; i < added->numberOfCells(); ++i) {
        SqlCell* cell = added->cellAt(i);
        if (rows_.size() == i)
            rows_.push_back(newRow());
        if (i >= rows_.size())
            break;
        // Only cells the column made itself can change hands; a row already owns any other.
        std::unique_ptr<SqlCell> owned = added->takeCell(cell);
        if (!owned)
            continue;
        std::unique_ptr<SqlCell> replaced = rows_[i]->addCell(std::move(owned), index);
        (void)replaced;  // a row holding a cell at a new column's index is a caller error; drop it
    }
    return added;
}

void SqlObject::addColumns(std::vector<std::unique_ptr<SqlColumn>> columns) {
    for (auto& column : columns)
        addColumn(std::move(column));
}

SqlColumn* SqlObject::columnAt(size_t index) const {
    return index < columns_.size() ? columns_[index].get() : nullptr;
}

SqlColumn* SqlObject::columnByName(const std::string& name) const {
    for (const auto& column : columns_)
        if (column->getName() == name)
            return column.get();
    return nullptr;
}

SqlRow* SqlObject::addRow(std::unique_ptr<SqlRow> row) {
    // Checked before any column changes, so a refused row leaves rows and columns in step.
    if (row->numberOfCells() > columns_.size())
        throw std::out_of_range("SqlObject::addRow: more cells than columns");
    // Cell i of a column belongs to row i only while every added row fills every column.
    for (size_t j = 0; j < row->numberOfCells(); ++j)
        columns_[j]->addCell(row->cellAt(j));
    rows_.push_back(std::move(row));
    return rows_.back().get();
}

SqlRow* SqlObject::rowAt(size_t index) const {
    return index < rows_.size() ? rows_[index].get() : nullptr;
}

// Compares key values as SQL text, so the column type decides which value counts, and reals match
// when their six decimals do. Only the first match goes; without one the table stays as it was.
// Both rows need a cell at each key position, or cellAt throws.
void SqlObject::removeMatching(const SqlRow& key) {
    MLOG_TRACE("size before: %d", static_cast<int>(numberOfRows()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SqlRow& stored = *rows_[i];
        bool match = true;
        for (int k : idFieldIndexes_) {
            const SqlColumn* column = columnAt(static_cast<size_t>(k));
            std::string value1 = getCellValueStr(column, stored.cellAt(static_cast<size_t>(k)));
            std::string value2 = getCellValueStr(column, key.cellAt(static_cast<size_t>(k)));
            MLOG_TRACE("value1 = %s, value2 = %s", value1.c_str(), value2.c_str());
            if (value1 != value2) {
                match = false;
                break;
            }
        }
        if (!match)
            continue;
        // The columns drop their pointers first, because erasing the row destroys the cells they
        // point to.
        for (auto& column : columns_)
            if (i < column->numberOfCells())
                column->removeCellAt(i);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    MLOG_TRACE("size after: %d", static_cast<int>(numberOfRows()));
}

void SqlObject::removeRow(std::unique_ptr<SqlRow> row) {
    removeMatching(*row);
}

void SqlObject::removeRow(SqlRow* stored) {
    // The key values are copied first: the match may be the very row given.
    auto key = std::make_unique<SqlRow>();
    for (const auto& cell : stored->cells())
        key->addCell(cell->clone());
    removeMatching(*key);
}

// The text it's becomes 'it''s', so a quote in the value does not end the literal early. A null
// column or cell gives empty text, not an SQL NULL.
std::string SqlObject::getCellValueStr(const SqlColumn* column, const SqlCell* cell) const {
    if (column == nullptr || cell == nullptr)
        return "";
    if (column->getType() != SqlType::Text)
        return column->valueText(*cell);
    std::string out = "'";
    for (char c : cell->getTextValue()) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// A table that already exists in the database is left as it is, so columns added here later do not
// reach it. Names go in unquoted and must be plain SQL identifiers, as in the other statements.
std::string SqlObject::toCreateTableQuery() const {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + tableName_ + "(\n";
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0)
            sql += ",\n";
        sql += "\t" + columns_[i]->getName() + "\t" + columns_[i]->getTypeString();
    }
    if (!idFieldIndexes_.empty()) {
        sql += ",\n\tPRIMARY KEY(";
        for (size_t i = 0; i < idFieldIndexes_.size(); ++i) {
            if (i > 0)
                sql += ", ";
            const SqlColumn* column = columnAt(static_cast<size_t>(idFieldIndexes_[i]));
            sql += column ? column->getName() : "";
        }
        sql += ")\n";
    }
    return sql + "\n);";
}

// Sqlite3Helper::fetchData relies on this order: it reads result column i as columns_[i]. Without
// ORDER BY, callers cannot count on a row order.
std::string SqlObject::toSelectQuery() const {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += columns_[i]->getName();
    }
    return sql + " FROM " + tableName_;
}

// Lists every column, so the row needs a cell for each; cellAt throws std::out_of_range on a
// shorter one.
std::string SqlObject::toInsertQuery(const SqlRow& row) const {
    std::string names, values;
    for (size_t j = 0; j < columns_.size(); ++j) {
        if (j > 0) {
            names += ", ";
            values += ", ";
        }
        names += columns_[j]->getName();
        values += getCellValueStr(columns_[j].get(), row.cellAt(j));
    }
    return "INSERT INTO " + tableName_ + "(" + names + ") VALUES (" + values + ")";
}

// Key columns id and kind with values 5 and x give: id = 5 AND kind = 'x'. At least one key index
// is needed, or the callers' WHERE has no condition after it.
std::string SqlObject::keyConditions(const SqlRow& row) const {
    std::string sql;
    for (size_t i = 0; i < idFieldIndexes_.size(); ++i) {
        if (i > 0)
            sql += " AND ";
        const size_t k = static_cast<size_t>(idFieldIndexes_[i]);
        const SqlColumn* column = columnAt(k);
        sql += (column ? column->getName() : "") + " = " + getCellValueStr(column, row.cellAt(k));
    }
    return sql;
}

// Sets the key columns too, to the very values the WHERE clause looks for, so this statement
// cannot change a row's key.
std::string SqlObject::toUpdateQuery(const SqlRow& row) const {
    std::string sql = "UPDATE " + tableName_ + " SET ";
    for (size_t j = 0; j < columns_.size(); ++j) {
        if (j > 0)
            sql += ", ";
        sql += columns_[j]->getName() + " = " + getCellValueStr(columns_[j].get(), row.cellAt(j));
    }
    return sql + " WHERE " + keyConditions(row);
}

std::string SqlObject::toDeleteQuery(const SqlRow& row) const {
    return "DELETE FROM " + tableName_ + " WHERE " + keyConditions(row);
}

std::unique_ptr<SqlObject> SqlObject::clone() const {
    auto copy = std::make_unique<SqlObject>(tableName_);
    copy->setIdFieldNames(idFieldNames_);
    // Each cloned column owns new cells, which addColumn moves into new rows, so the copy shares
    // no cell with this table.
    for (const auto& column : columns_)
        copy->addColumn(column->clone());
    return copy;
}

std::string SqlObject::toString() const {
    std::string out =
        "table: " + tableName_ + "; number of rows: " + std::to_string(numberOfRows()) + "\ninfo\n";
    for (size_t i = 0; i < numberOfRows(); ++i) {
        const SqlRow* row = rowAt(i);
        if (row == nullptr)
            break;
        for (size_t j = 0; j < row->numberOfCells(); ++j)
            out += "\t" + getCellValueStr(columnAt(j), row->cellAt(j));
        out += "\n";
    }
    return out;
}

// Columns and keys stay, so the table can be filled again. The columns let go of the cells before
// the rows destroy them.
void SqlObject::clearData() {
    for (auto& column : columns_)
        column->clear();
    rows_.clear();
}
