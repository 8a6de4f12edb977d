/*
 * Checks the table model in memory, with no database behind it: the SQL text a SqlObject builds,
 * how cell values turn into literals, and how rows, columns and cells hang together. The helpers
 * build a two-column table and matching rows, which the tests feed to the query builders or add to
 * the table. A row brings its cells and the columns point at those same cells, so adding, removing
 * and cloning have to keep both views in step.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/system/LogCapture.h"
#include "storage/SqlObject.h"

namespace {
// Table "t": a TEXT, b INT, optionally with key positions.
std::unique_ptr<SqlObject> makeTable(std::initializer_list<int> keys = {}) {
    auto table = std::make_unique<SqlObject>("t");
    table->setColumnNames({"a", "b", nullptr});
    table->setColumnTypes({1, 2, -1});
    // The call is skipped for an empty list, which leaves the table without a key.
    if (keys.size() > 0)
        table->setIdFieldIndexes(keys);
    return table;
}

std::unique_ptr<SqlRow> makeRow(const std::string& a, int b) {
    auto row = std::make_unique<SqlRow>();
    row->addCell(std::make_unique<SqlCell>(a));
    row->addCell(std::make_unique<SqlCell>(b));
    return row;
}
}  // namespace

TEST(SqlObject, StatementTexts) {
    auto plain = makeTable();
    EXPECT_EQ(plain->toCreateTableQuery(), "CREATE TABLE IF NOT EXISTS t(\n\ta\tTEXT,\n\tb\tINT\n);");
    EXPECT_EQ(plain->toSelectQuery(), "SELECT a, b FROM t");
    auto row = makeRow("x", 5);
    EXPECT_EQ(plain->toInsertQuery(*row), "INSERT INTO t(a, b) VALUES ('x', 5)");
    // No key: the text ends in " WHERE ", which the database rejects.
    EXPECT_EQ(plain->toUpdateQuery(*row), "UPDATE t SET a = 'x', b = 5 WHERE ");

    auto keyed = makeTable({0});
    EXPECT_EQ(keyed->toCreateTableQuery(),
              "CREATE TABLE IF NOT EXISTS t(\n\ta\tTEXT,\n\tb\tINT,\n\tPRIMARY KEY(a)\n\n);");
    EXPECT_EQ(keyed->toUpdateQuery(*row), "UPDATE t SET a = 'x', b = 5 WHERE a = 'x'");
    EXPECT_EQ(keyed->toDeleteQuery(*row), "DELETE FROM t WHERE a = 'x'");

    // Two key positions and an end marker: the names are joined by a comma in PRIMARY KEY and the
    // conditions by AND in WHERE, and -1 adds no third part.
    auto twoKeys = makeTable({0, 1, -1});
    EXPECT_EQ(twoKeys->toCreateTableQuery(),
              "CREATE TABLE IF NOT EXISTS t(\n\ta\tTEXT,\n\tb\tINT,\n\tPRIMARY KEY(a, b)\n\n);");
    EXPECT_EQ(twoKeys->toUpdateQuery(*row), "UPDATE t SET a = 'x', b = 5 WHERE a = 'x' AND b = 5");

    SqlObject level("tolva_map");
    level.setColumnNames({"pindex", "scores", "stars", "passed"});
    level.setColumnTypes({1, 1, 1, 1});
    level.setIdFieldIndexes({0});
    EXPECT_EQ(level.toCreateTableQuery(),
              "CREATE TABLE IF NOT EXISTS "
              "tolva_map(\n\tpindex\tTEXT,\n\tscores\tTEXT,\n\tstars\tTEXT,\n\tpassed\tTEXT,"
              "\n\tPRIMARY KEY(pindex)\n\n);");
}

TEST(SqlObject, LiteralsByColumnType) {
    SqlObject table("t");
    table.setColumnTypes({1, 2, 3, 5, 4});  // 4 is no type: the fifth column stays Text
    SqlColumn other;
    other.setType(SqlType(4));
    EXPECT_EQ(other.getTypeString(), "NULL");

    // One cell holds a text, an integer, a real and a boolean at once; the type of the column
    // passed along picks the one that is written. Type 1 gives the text with its quotes doubled, 2
    // gives -3, 3 gives six decimals and 5 gives 1.
    SqlCell cell;
    cell.setTextValue("it's 'quoted'");
    cell.setIntegerValue(-3);
    cell.setRealValue(0.5f);
    cell.setBooleanValue(true);
    EXPECT_EQ(table.getCellValueStr(table.columnAt(0), &cell), "'it''s ''quoted'''");
    EXPECT_EQ(table.getCellValueStr(table.columnAt(1), &cell), "-3");
    EXPECT_EQ(table.getCellValueStr(table.columnAt(2), &cell), "0.500000");
    EXPECT_EQ(table.getCellValueStr(table.columnAt(3), &cell), "1");
    EXPECT_EQ(table.getCellValueStr(&other, &cell), "");
    // A column's debug text shows each cell by the column's type, unquoted.
    const char* shown[] = {"it's 'quoted'", "-3", "0.500000", "1"};
    for (size_t i = 0; i < 4; ++i) {
        SqlColumn column;
        column.setName("c");
        column.setType(table.columnAt(i)->getType());
        // The cell is a local that later passes use again, so a column may only point at it and
        // must not delete it.
        column.addCell(&cell);
        EXPECT_EQ(column.toString(),
                  "column: c; data type = " + std::to_string(static_cast<int>(column.getType())) +
                      "; data size =1\ndata: \n" + shown[i] + ", ");
    }
    EXPECT_EQ(table.columnAt(3)->getTypeString(), "INT");
    EXPECT_EQ(table.columnAt(4)->getType(), SqlType::Text);
    // setType(int) ignores numbers that are no type.
    table.columnAt(1)->setType(7);
    EXPECT_EQ(table.columnAt(1)->getType(), SqlType::Integer);
}

TEST(SqlObject, ColumnListsMakeMissingColumns) {
    SqlObject table("t");
    // No columns exist yet, so the two types create two columns with empty names; the name list
    // below then fills those and adds a third.
    table.setColumnTypes({1, 1, -1});
    ASSERT_EQ(table.numberOfColumns(), 2u);
    EXPECT_EQ(table.columnAt(0)->getName(), "");
    table.setColumnNames({"a", "b", "c", nullptr});
    ASSERT_EQ(table.numberOfColumns(), 3u);
    EXPECT_EQ(table.columnAt(2)->getName(), "c");
    EXPECT_EQ(table.columnAt(2)->getIndex(), 2);
    EXPECT_EQ(table.columnByName("b"), table.columnAt(1));
    EXPECT_EQ(table.columnByName("B"), nullptr);
    EXPECT_EQ(table.columnAt(3), nullptr);
    // Key lists are appended to, not replaced.
    table.setIdFieldIndexes({0, -1});
    table.setIdFieldIndexes({2, -1});
    EXPECT_EQ(table.getIdFieldIndexes(), (std::vector<int>{0, 2}));
    table.setIdFieldNames({"a", nullptr});
    EXPECT_EQ(table.getIdFieldNames(), (std::vector<std::string>{"a"}));
    // The first entry is taken even when it is the end marker.
    table.setIdFieldIndexes({-1, 1, -1, 2});
    // The leading -1 is stored, 1 follows, and the second -1 ends the list, so 2 is not appended.
    EXPECT_EQ(table.getIdFieldIndexes(), (std::vector<int>{0, 2, -1, 1}));
    table.setColumnNames({nullptr, "x", nullptr});
    EXPECT_EQ(table.columnAt(0)->getName(), "");
    EXPECT_EQ(table.columnAt(1)->getName(), "x");
}

TEST(SqlObject, RowsShareCellsWithColumns) {
    auto table = makeTable({0});
    // A default-built object throws on the row count, while a table with columns and no rows gives
    // 0, as shown after clearData below.
    EXPECT_THROW(SqlObject().numberOfRows(), std::out_of_range);
    SqlRow* first = table->addRow(makeRow("x", 1));
    table->addRow(makeRow("y", 2));
    table->addRow(makeRow("z", 3));
    EXPECT_EQ(table->numberOfRows(), 3u);
    EXPECT_EQ(table->columnAt(1)->cellAt(0), first->cellAt(1));
    EXPECT_THROW(first->cellAt(2), std::out_of_range);
    EXPECT_THROW(table->columnAt(0)->cellAt(3), std::out_of_range);
    EXPECT_EQ(table->rowAt(3), nullptr);
    EXPECT_EQ(table->toString(), "table: t; number of rows: 3\ninfo\n\t'x'\t1\n\t'y'\t2\n\t'z'\t3\n");
    // A row with more cells than columns is refused whole.
    auto wide = makeRow("w", 4);
    wide->addCell(std::make_unique<SqlCell>());
    EXPECT_THROW(table->addRow(std::move(wide)), std::out_of_range);
    EXPECT_EQ(table->numberOfRows(), 3u);

    // Removal by key value: a copy of the key removes the stored row; the middle row goes.
    {
        engine::LogCapture log;
        // Only column a is the key, so the 99 in column b does not stop the match. The first
        // comparison, 'x' against 'y', fails and is logged once; the second one hits.
        table->removeRow(makeRow("y", 99));
        EXPECT_EQ(log.count("size before: 3"), 1u);
        EXPECT_EQ(log.count("value1 = 'x', value2 = 'y'"), 1u);
        EXPECT_EQ(log.count("size after: 2"), 1u);
    }
    // Both views close the gap: z moves from position 2 to 1 in the rows and in the column.
    EXPECT_EQ(table->rowAt(1)->cellAt(0)->getTextValue(), "z");
    EXPECT_EQ(table->columnAt(0)->cellAt(1)->getTextValue(), "z");
    // The stored row itself can be given.
    table->removeRow(first);
    EXPECT_EQ(table->numberOfRows(), 1u);
    EXPECT_EQ(table->rowAt(0)->cellAt(0)->getTextValue(), "z");
    // No match: nothing changes.
    table->removeRow(makeRow("none", 0));
    EXPECT_EQ(table->numberOfRows(), 1u);

    table->clearData();
    EXPECT_EQ(table->numberOfRows(), 0u);
    EXPECT_EQ(table->rowAt(0), nullptr);
    EXPECT_EQ(table->numberOfColumns(), 2u);
}

TEST(SqlObject, CloneCopiesShapeAndCells) {
    auto table = makeTable({0});
    table->setIdFieldNames({"a", nullptr});
    table->addRow(makeRow("x", 1));
    table->addRow(makeRow("y", 2));
    auto copy = table->clone();
    EXPECT_EQ(copy->getTableName(), "t");
    EXPECT_EQ(copy->getIdFieldNames(), (std::vector<std::string>{"a"}));
    // Key names are copied but key positions are not, so a clone needs setIdFieldIndexes before it
    // can build a keyed statement.
    EXPECT_TRUE(copy->getIdFieldIndexes().empty());
    ASSERT_EQ(copy->numberOfRows(), 2u);
    EXPECT_EQ(copy->rowAt(1)->cellAt(1)->getIntegerValue(), 2);
    EXPECT_NE(copy->rowAt(1)->cellAt(1), table->rowAt(1)->cellAt(1));
    EXPECT_EQ(copy->columnAt(1)->cellAt(1), copy->rowAt(1)->cellAt(1));
    table->rowAt(0)->cellAt(0)->setTextValue("changed");
    EXPECT_EQ(copy->rowAt(0)->cellAt(0)->getTextValue(), "x");
}

TEST(SqlRow, ReplacingACellHandsTheOldOneBack) {
    SqlRow row;
    row.addCell(std::make_unique<SqlCell>("a"));
    // Position 0 is taken, so its cell is swapped and returned. Position 1 equals the cell count
    // and appends, giving nullptr; 5 lies past that and throws.
    auto replaced = row.addCell(std::make_unique<SqlCell>("b"), 0);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getTextValue(), "a");
    EXPECT_EQ(row.addCell(std::make_unique<SqlCell>("c"), 1), nullptr);
    EXPECT_THROW(row.addCell(std::make_unique<SqlCell>("d"), 5), std::out_of_range);
    EXPECT_EQ(row.numberOfCells(), 2u);
    std::vector<std::unique_ptr<SqlCell>> cells;
    cells.push_back(std::make_unique<SqlCell>(1));
    // The list is read up to the first null entry, so the cell holding 2 is left out and the count
    // is 1.
    cells.push_back(nullptr);
    cells.push_back(std::make_unique<SqlCell>(2));
    SqlRow listed(std::move(cells));
    EXPECT_EQ(listed.numberOfCells(), 1u);
    EXPECT_EQ(SqlCell(2.5f).toString(), "cell: text(), int(0), real(2.500000), bool(0)");
}
