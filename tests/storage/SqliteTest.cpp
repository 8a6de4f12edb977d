#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/system/FileUtils.h"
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
        EXPECT_EQ(log.levelOf("erorr running query"), engine::Log::Level::Warning);
        EXPECT_FALSE(log.contains("ok running query"));
    }
    // An insert that expects its key may be stored: that refusal is only a trace; anything else
    // that goes wrong is still a warning.
    {
        engine::LogCapture log;
        EXPECT_FALSE(db->insertDataUnlessStored(*table, kindsRow("k", 2, 0, false)));
        EXPECT_EQ(log.levelOf("erorr running query: UNIQUE constraint failed: kinds.t"),
                  engine::Log::Level::Trace);
        log.clear();
        auto missing = kindsTable();
        missing->setTableName("no_such_table");
        EXPECT_FALSE(db->insertDataUnlessStored(*missing, kindsRow("k", 2, 0, false)));
        EXPECT_EQ(log.levelOf("erorr running query: no such table"), engine::Log::Level::Warning);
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

namespace {
size_t linesContaining(const engine::LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const auto& line : log.lines())
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// A database of several pages whose second page (the table's root) is overwritten: the header and
// the schema still read, the rows do not.
std::string databaseWithAPageOverwritten(const std::string& path) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw,
                 "PRAGMA page_size=4096; CREATE TABLE kinds(t TEXT PRIMARY KEY, i INT, r REAL, b INT);"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300)"
                 "INSERT INTO kinds SELECT printf('%060d', x), x, 0, 0 FROM n",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    std::string bytes = TestDir::readText(path);
    EXPECT_GT(bytes.size(), 4u * 4096);
    bytes.replace(4096, 4096, std::string(4096, 'x'));
    TestDir::writeText(path, bytes);
    return bytes;
}
}  // namespace

// Whatever is in the way of the database (garbage, a damaged page, a folder) is moved aside with
// one line, and an empty database takes its place, so progress is saved again.
TEST(Sqlite3Helper, DamagedDatabaseIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& path)> make;  // answers the bytes moved aside
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"garbage",
         [](const std::string& path) {
             TestDir::writeText(path, std::string(4096, 'x'));
             return std::string(4096, 'x');
         },
         "file is not a database"},
        {"one page overwritten", databaseWithAPageOverwritten, "(quick check: "},
        {"a folder",
         [](const std::string& path) {
             fs::create_directories(path);
             TestDir::writeText(path + "/inside.txt", "kept");
             return std::string();
         },
         "not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const std::string path = dir.file("writable/save.db3");
        const std::string bytes = c.make(path);
        engine::LogCapture log(true);
        auto* db = Sqlite3Helper::getInstance();
        db->openConnection("save.db3");
        EXPECT_EQ(linesContaining(log, "is damaged"), 1u);
        EXPECT_TRUE(log.contains(path + " is damaged ("));
        EXPECT_TRUE(log.contains(c.reason));
        EXPECT_TRUE(log.contains("moved it to " + path + ".damaged-1, starting an empty one"));
        EXPECT_FALSE(log.contains("cannot open connection!"));
        const std::string aside = path + ".damaged-1";
        if (fs::is_directory(aside)) {
            EXPECT_EQ(TestDir::readText(aside + "/inside.txt"), "kept");
        } else {
            EXPECT_EQ(TestDir::readText(aside), bytes);
        }
        auto table = kindsTable();
        ASSERT_NE(db->createTableData(*table), nullptr);
        EXPECT_TRUE(db->insertData(*table, kindsRow("k", 1, 0, false)));
        db->closeConnection();
        // The next start finds a sound database and keeps it.
        log.clear();
        db->openConnection("save.db3");
        EXPECT_FALSE(log.contains("damaged"));
        db->fetchData(*table);
        EXPECT_EQ(table->numberOfRows(), 1u);
        db->closeConnection();
    }
}

TEST(Sqlite3Helper, UnopenableDatabaseFailsEveryStatement) {
    TestDir dir;
    // The writable folder cannot exist: a file stands where it should be.
    TestDir::writeText(dir.file("blocker"), "");
    engine::FileUtils::getInstance()->setWritablePath(dir.file("blocker/writable"));
    engine::LogCapture log;
    auto* db = Sqlite3Helper::getInstance();
    db->openConnection("save.db3");
    EXPECT_TRUE(log.contains("cannot open connection!"));
    EXPECT_FALSE(log.contains("damaged"));
    auto table = kindsTable();
    EXPECT_EQ(db->createTableData(*table), nullptr);
    EXPECT_FALSE(db->insertData(*table, kindsRow("k", 1, 0, false)));
    db->fetchData(*table);
    EXPECT_EQ(table->numberOfRows(), 0u);
    db->closeConnection();
}
