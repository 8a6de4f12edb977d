#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "storage/SqlColumn.h"
#include "storage/SqlRow.h"

// One table: a name, typed columns, rows and key columns. It turns them into the text of CREATE
// TABLE, SELECT, INSERT, UPDATE and DELETE statements; it never touches a database.
//
// Every cell is referenced twice: by its row (the owner) at position j and by column j at the
// row's position i. addRow, addColumn and clearData/removeRow keep that so.
class SqlObject {
public:
    SqlObject() = default;
    explicit SqlObject(std::string tableName) : tableName_(std::move(tableName)) {}
    SqlObject(const SqlObject&) = delete;
    SqlObject& operator=(const SqlObject&) = delete;
    virtual ~SqlObject() = default;

    // Lists end at their first null name or -1 type/position (the first entry is always taken).
    // Names and types go to column i, made with newColumn() where it is missing.
    virtual void setColumnNames(std::initializer_list<const char*> names);
    virtual void setColumnTypes(std::initializer_list<int> types);
    // Append to the key lists (neither is cleared first).
    virtual void setIdFieldNames(std::initializer_list<const char*> names);
    virtual void setIdFieldIndexes(std::initializer_list<int> indexes);

    virtual SqlColumn* newColumn();
    // A new empty row of the table's row type, not added (subclasses make their own rows).
    virtual std::unique_ptr<SqlRow> newRow() const;
    // Sets the column's index and takes it; cells it already holds go into the rows at that index.
    virtual SqlColumn* addColumn(std::unique_ptr<SqlColumn> column);
    virtual void addColumns(std::vector<std::unique_ptr<SqlColumn>> columns);
    virtual const std::vector<std::unique_ptr<SqlColumn>>& columns() const { return columns_; }
    virtual SqlColumn* columnAt(size_t index) const;
    virtual SqlColumn* columnByName(const std::string& name) const;
    // Puts cell j into column j and takes the row. A row with more cells than the table has
    // columns is refused with std::out_of_range (nothing changes).
    virtual SqlRow* addRow(std::unique_ptr<SqlRow> row);
    // Removes the stored row whose key values equal those of row; row is destroyed in every case.
    virtual void removeRow(std::unique_ptr<SqlRow> row);
    // Removes a row of this table itself (found by its key values, as above).
    void removeRow(SqlRow* stored);

    virtual std::string toCreateTableQuery() const;
    virtual std::string toSelectQuery() const;
    virtual std::string toInsertQuery(const SqlRow& row) const;
    virtual std::string toUpdateQuery(const SqlRow& row) const;
    virtual std::string toDeleteQuery(const SqlRow& row) const;
    // The SQL literal of a cell read as the column's type; quotes in a text are doubled.
    virtual std::string getCellValueStr(const SqlColumn* column, const SqlCell* cell) const;

    virtual size_t numberOfColumns() const { return columns_.size(); }
    // The number of cells of column 0; a table without columns: std::out_of_range.
    virtual size_t numberOfRows() const { return columns_.at(0)->numberOfCells(); }
    virtual SqlRow* rowAt(size_t index) const;
    virtual std::unique_ptr<SqlObject> clone() const;
    virtual std::string toString() const;
    virtual void clearData();

    virtual const std::string& getTableName() const { return tableName_; }
    virtual void setTableName(const std::string& name) { tableName_ = name; }
    virtual std::vector<std::string> getIdFieldNames() const { return idFieldNames_; }
    virtual void setIdFieldNames(const std::vector<std::string>& names) { idFieldNames_ = names; }
    virtual std::vector<int> getIdFieldIndexes() const { return idFieldIndexes_; }
    virtual void setIdFieldIndexes(const std::vector<int>& indexes) { idFieldIndexes_ = indexes; }

protected:
    const std::vector<std::unique_ptr<SqlRow>>& rows() const { return rows_; }

private:
    void removeMatching(const SqlRow& key);
    std::string keyConditions(const SqlRow& row) const;

    std::string tableName_;
    std::vector<std::string> idFieldNames_;
    std::vector<int> idFieldIndexes_;
    std::vector<std::unique_ptr<SqlColumn>> columns_;
    std::vector<std::unique_ptr<SqlRow>> rows_;
};
