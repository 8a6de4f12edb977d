#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "engine/system/LogCapture.h"
#include "storage/Sqlite3Helper.h"
#include "tests/storage/TestDir.h"

namespace fs = std::filesystem;

namespace {
// Table "kinds" with one column of each type, key position 0.
std::unique_ptr<SqlObject> kindsTable() {
    auto table = std::make_unique<SqlObject>("kinds");
    table->setColumnNames({"t", "i", "r", "b", nullptr});
    table->setColumnTypes({1, 2, 3, 5, -1});
    table->setIdFieldIndexes({0, -1});
    return table;
}

std::unique_ptr<SqlRow> kindsRow(const std::string& t, int i, float r, bool b) {
    auto row = std::make_unique<SqlRow>();
    row->addCell(std::make_unique<SqlCell>(t));
    row->addCell(std::make_unique<SqlCell>(i));
    row->addCell(std::make_unique<SqlCell>(r));
    row->addCell(std::make_unique<SqlCell>(b));
    return row;
}
}  // namespace

TEST(Sqlite3Helper, CreatesAnEmptyDatabaseAndReadsRowsByType) {
    TestDir dir;
    engine::LogCapture log;
    auto* db = Sqlite3Helper::getInstance();
    db->openConnection("save.db3");
    ASSERT_TRUE(fs::exists(dir.file("writable/save.db3")));
    auto table = kindsTable();
    EXPECT_EQ(db->createTableData(*table), table.get());
    EXPECT_TRUE(db->insertData(*table, kindsRow("it's", -7, 2.5f, true)));
    auto kept = kindsRow("b", 3, 0.25f, false);
    EXPECT_TRUE(db->insertData(*table, *kept));
    EXPECT_TRUE(db->executeUpdate("INSERT INTO kinds(t, i, r, b) VALUES (NULL, 1, 1.0, 0)"));

    db->fetchData(*table);
    ASSERT_EQ(table->numberOfRows(), 3u);
    EXPECT_EQ(table->rowAt(0)->cellAt(0)->getTextValue(), "it's");
    EXPECT_EQ(table->rowAt(0)->cellAt(1)->getIntegerValue(), -7);
    EXPECT_EQ(table->rowAt(0)->cellAt(2)->getRealValue(), 2.5f);
    EXPECT_TRUE(table->rowAt(0)->cellAt(3)->getBooleanValue());
    EXPECT_FALSE(table->rowAt(1)->cellAt(3)->getBooleanValue());
    EXPECT_EQ(table->rowAt(2)->cellAt(0)->getTextValue(), "");
    // Without clearData a second fetch appends the rows again.
    db->fetchData(*table);
    EXPECT_EQ(table->numberOfRows(), 6u);

    kept->cellAt(1)->setIntegerValue(30);
    EXPECT_TRUE(db->updateData(*table, *kept));
    table->clearData();
    db->fetchData(*table);
    EXPECT_EQ(table->rowAt(1)->cellAt(1)->getIntegerValue(), 30);

    std::unique_ptr<SqlRow> key = kindsRow("b", 0, 0, false);
    EXPECT_TRUE(db->deleteData(*table, key));
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(table->numberOfRows(), 2u);
    table->clearData();
    db->fetchData(*table);
    EXPECT_EQ(table->numberOfRows(), 2u);

    // Each statement is logged with its own label before it runs.
    for (const char* line :
         {"createablequery = CREATE TABLE IF NOT EXISTS kinds(",
          "insertquery = INSERT INTO kinds(t, i, r, b) "
          "VALUES ('it''s', -7, 2.500000, 1)",
          "updatequery = UPDATE kinds SET t = 'b', i = 30, r = 0.250000, b = 0 WHERE t = 'b'",
          "deleteQuery = DELETE FROM kinds WHERE t = 'b'"})
        EXPECT_TRUE(log.contains(line)) << line;

    db->closeConnection();
    db->closeConnection();
    EXPECT_EQ(db->getSqlite3(), nullptr);
}

// A statement that compiles but fails while running (here a second row with the same key) is a
// failure, logged with SQLite's message, and changes nothing.
TEST(Sqlite3Helper, RuntimeFailureIsReportedAsFailure) {
    TestDir dir;
    auto* db = Sqlite3Helper::getInstance();
    db->openConnection("save.db3");
    auto table = kindsTable();
    ASSERT_NE(db->createTableData(*table), nullptr);
    ASSERT_TRUE(db->insertData(*table, kindsRow("k", 1, 0, false)));
    {
        engine::LogCapture log;
        EXPECT_FALSE(db->insertData(*table, kindsRow("k", 2, 0, false)));
        EXPECT_TRUE(log.contains("erorr running query: UNIQUE constraint failed: kinds.t"));
        EXPECT_FALSE(log.contains("ok running query"));
    }
    {
        engine::LogCapture log;
        EXPECT_FALSE(db->executeUpdate("NOT SQL AT ALL"));
        EXPECT_TRUE(log.contains("erorr running query: near \"NOT\": syntax error"));
    }
    // An UPDATE without key positions ends in " WHERE " and does not compile.
    SqlObject noKey("kinds");
    noKey.setColumnNames({"t", nullptr});
    auto row = std::make_unique<SqlRow>();
    row->addCell(std::make_unique<SqlCell>("k"));
    EXPECT_FALSE(db->updateData(noKey, std::move(row)));
    // A failed delete leaves the row with the caller.
    std::unique_ptr<SqlRow> key = kindsRow("k", 0, 0, false);
    EXPECT_FALSE(db->deleteData(noKey, key));
    EXPECT_NE(key, nullptr);
    table->clearData();
    db->fetchData(*table);
    ASSERT_EQ(table->numberOfRows(), 1u);
    EXPECT_EQ(table->rowAt(0)->cellAt(1)->getIntegerValue(), 1);
}

TEST(Sqlite3Helper, ExistingFileWinsOverTheAssetsCopy) {
    TestDir dir;
    // The assets hold a database with one row; the first open copies it.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("assets/save.db3").c_str(), &raw), SQLITE_OK);
        sqlite3_exec(
            raw,
            "CREATE TABLE kinds(t TEXT, i INT, r REAL, b INT); INSERT INTO kinds VALUES('asset', 1, 0, 0)",
            nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    auto* db = Sqlite3Helper::getInstance();
    db->openConnection("save.db3");
    auto table = kindsTable();
    db->fetchData(*table);
    ASSERT_EQ(table->numberOfRows(), 1u);
    EXPECT_EQ(table->rowAt(0)->cellAt(0)->getTextValue(), "asset");
    EXPECT_TRUE(db->executeUpdate("INSERT INTO kinds VALUES('mine', 2, 0, 0)"));
    db->closeConnection();
    // Opening again keeps the writable copy, not the assets' one.
    db->openConnection("save.db3");
    table->clearData();
    db->fetchData(*table);
    EXPECT_EQ(table->numberOfRows(), 2u);
}

TEST(Sqlite3Helper, FileThatIsNoDatabaseIsMovedAside) {
    TestDir dir;
    TestDir::writeText(dir.file("writable/save.db3"), std::string(4096, 'x'));
    engine::LogCapture log;
    auto* db = Sqlite3Helper::getInstance();
    db->openConnection("save.db3");
    EXPECT_TRUE(log.contains("is not a database; moved it to"));
    EXPECT_EQ(TestDir::readText(dir.file("writable/save.db3.damaged-1")), std::string(4096, 'x'));
    auto table = kindsTable();
    EXPECT_NE(db->createTableData(*table), nullptr);
}

TEST(Sqlite3Helper, UnopenableDatabaseFailsEveryStatement) {
    TestDir dir;
    fs::create_directories(dir.file("writable/save.db3"));  // a directory where the file should be
    engine::LogCapture log;
    auto* db = Sqlite3Helper::getInstance();
    db->openConnection("save.db3");
    EXPECT_TRUE(log.contains("cannot open connection!"));
    auto table = kindsTable();
    EXPECT_EQ(db->createTableData(*table), nullptr);
    EXPECT_FALSE(db->insertData(*table, kindsRow("k", 1, 0, false)));
    db->fetchData(*table);
    EXPECT_EQ(table->numberOfRows(), 0u);
    db->closeConnection();
}
