#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/LogCapture.h"
#include "storage/DBHelper.h"
#include "storage/MapManager.h"
#include "storage/Sqlite3Helper.h"
#include "tests/storage/TestDir.h"

namespace fs = std::filesystem;

namespace {
// The rows of the save database as stored, each "pindex|scores|stars|passed".
std::vector<std::string> storedRows(const std::string& path) {
    sqlite3* raw = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            raw, "SELECT pindex, scores, stars, passed FROM tolva_map",
            [](void* out, int n, char** values, char**) {
                std::string row;
                for (int i = 0; i < n; ++i)
                    row += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
                static_cast<std::vector<std::string>*>(out)->push_back(row);
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(raw);
    return rows;
}

// The win path of the game: best values, written back, next level opened.
void win(int score, int stars) {
    auto* map = MapManager::getInstance();
    map->getSelected()->setScores(score);
    map->getSelected()->setStars(stars);
    map->updateSelected();
    map->newNextPoint();
}

void useLevels(int n) {
    MapManager::setNumberOfLevelsSource([n] { return n; });
}
}  // namespace

TEST(MapManager, FirstStartStoresLevelOneAsProtectedValues) {
    TestDir dir;
    auto* map = MapManager::getInstance();
    EXPECT_EQ(map->size(), 1u);
    ASSERT_NE(map->top(), nullptr);
    EXPECT_EQ(map->top()->getIndex(), 1);
    EXPECT_EQ(map->getSelected(), map->top());
    EXPECT_TRUE(map->top()->isSelected());
    EXPECT_TRUE(map->top()->isPassed());
    EXPECT_EQ(map->top()->toString(), "1. scores: 0, stars: 0, passed: 1");
    EXPECT_EQ(storedRows(dir.file("writable/save.db3")), (std::vector<std::string>{"MQ==|MA==|MA==|MQ=="}));
}

TEST(MapManager, WinsKeepTheBestValuesAcrossStarts) {
    TestDir dir;
    useLevels(30);
    win(500, 2);
    auto* map = MapManager::getInstance();
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ(map->at(2)->getScores(), 0);
    EXPECT_TRUE(map->at(2)->isPassed());
    // Again on level 1 (not the highest opened one): higher stars only, no new record.
    win(300, 3);
    EXPECT_EQ(map->at(1)->getScores(), 500);
    EXPECT_EQ(map->at(1)->getStars(), 3);
    EXPECT_EQ(map->size(), 2u);
    map->nextPoint();
    EXPECT_EQ(map->getSelected()->getIndex(), 2);
    EXPECT_EQ(DBHelper::getInt("map-point-selected"), 2);
    win(120, 1);
    EXPECT_EQ(map->getTotalScore(), 620);
    EXPECT_EQ(map->getTotalStar(), 4);
    EXPECT_EQ(map->bestScore(), 120);

    // Second start: the start-up INSERT of level 1 is rejected (as expected: a trace line, not a
    // warning) and the stored values stay.
    MapManager::resetForTests();
    engine::LogCapture log;
    map = MapManager::getInstance();
    EXPECT_EQ(log.levelOf("erorr running query: UNIQUE constraint failed: tolva_map.pindex"),
              engine::Log::Level::Trace);
    EXPECT_EQ(log.countAtLeast(engine::Log::Level::Warning), 0u);
    ASSERT_EQ(map->size(), 3u);
    EXPECT_EQ(map->at(1)->getScores(), 500);
    EXPECT_EQ(map->at(1)->getStars(), 3);
    EXPECT_EQ(map->at(2)->getScores(), 120);
    EXPECT_EQ(map->getSelected()->getIndex(), 2);
    EXPECT_EQ(storedRows(dir.file("writable/save.db3")).size(), 3u);
}

TEST(MapManager, RememberedSelection) {
    struct Case {
        int remembered;
        int levels;
        int opened;
        int selected;
    } cases[] = {
        {1, 30, 1, 1},    {31, 30, 30, 30},  // one past the last level: the last level
        {33, 30, 30, 30},                    // level 32 has no record: the highest opened level
        {5, 30, 3, 3},                       // a record lost from the database: the highest opened level
        {2, 30, 3, 2},
    };
    for (const auto& c : cases) {
        TestDir dir;
        useLevels(c.levels);
        auto* map = MapManager::getInstance();
        std::vector<std::unique_ptr<MapPoint>> points;
        for (int n = 2; n <= c.opened; ++n)
            points.push_back(std::make_unique<MapPoint>(n, 0, 0, 1));
        map->newPoints(std::move(points));
        DBHelper::saveInt("map-point-selected", c.remembered);
        MapManager::resetForTests();
        map = MapManager::getInstance();
        ASSERT_NE(map->getSelected(), nullptr) << c.remembered;
        EXPECT_EQ(map->getSelected()->getIndex(), c.selected) << c.remembered;
        MapManager::resetForTests();
    }
}

// Levels 1, 3 and 4 left in the database (level 2's record lost): the highest opened level is 4,
// though level 3 sits at the position of the record count.
TEST(MapManager, LostRecordInBetweenSelectsTheHighestLevel) {
    TestDir dir;
    useLevels(30);
    auto* map = MapManager::getInstance();
    std::vector<std::unique_ptr<MapPoint>> points;
    for (int n = 2; n <= 4; ++n)
        points.push_back(std::make_unique<MapPoint>(n, 0, 0, 1));
    map->newPoints(std::move(points));
    DBHelper::saveInt("map-point-selected", 2);
    MapManager::resetForTests();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("writable/save.db3").c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "DELETE FROM tolva_map WHERE pindex = 'Mg=='", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    engine::LogCapture log;
    map = MapManager::getInstance();
    EXPECT_EQ(map->size(), 3u);
    ASSERT_NE(map->getSelected(), nullptr);
    EXPECT_EQ(map->getSelected()->getIndex(), 4);
    EXPECT_TRUE(log.contains("level 2 has no record; level 4 is selected"));
}

// Records 1, 2, 3 and 5 stored (level 4's lost): winning level 5 opens level 6, winning level 3 opens
// level 4, and the newest record is the highest level, whatever the count of records.
TEST(MapManager, AGapInTheRecordsDoesNotStopProgress) {
    TestDir dir;
    useLevels(30);
    auto* map = MapManager::getInstance();
    for (int n : {2, 3, 5})
        map->newPoint(std::make_unique<MapPoint>(n, 0, 0, 1));
    MapManager::resetForTests();
    map = MapManager::getInstance();
    EXPECT_EQ(map->top(), map->at(5));

    map->setSelected(map->at(5));
    win(300, 2);
    ASSERT_NE(map->at(6), nullptr);
    EXPECT_EQ(map->top(), map->at(6));
    map->nextPoint();
    EXPECT_EQ(map->getSelected(), map->at(6));
    map->setSelected(map->at(3));
    win(200, 3);
    ASSERT_NE(map->at(4), nullptr);
    win(250, 3);  // again: level 4 exists now
    EXPECT_EQ(map->size(), 6u);

    MapManager::resetForTests();
    map = MapManager::getInstance();
    EXPECT_EQ(map->size(), 6u);
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(map->at(n), nullptr) << n;
}

// A save database edited or damaged outside the game: values that are no protected number read as
// 0, huge ones do not overflow the totals.
TEST(MapManager, DamagedValuesAreReadSafely) {
    TestDir dir;
    useLevels(30);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("writable/save.db3").c_str(), &raw), SQLITE_OK);
        const std::string big = "'MjE0NzQ4MzY0Nw=='";  // 2147483647
        const std::string sql =
            "CREATE TABLE tolva_map(pindex TEXT, scores TEXT, stars TEXT, passed TEXT, PRIMARY KEY(pindex));"
            "INSERT INTO tolva_map VALUES('MQ==', " +
            big +
            ", '!!', NULL);"
            "INSERT INTO tolva_map VALUES('Mg==', " +
            big + ", " + big + ", 'MQ==');";
        ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    DBHelper::saveInt("map-point-selected", 2147483647);
    auto* map = MapManager::getInstance();
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ(map->at(1)->getScores(), 2147483647);
    EXPECT_EQ(map->at(1)->getStars(), 0);
    EXPECT_FALSE(map->at(1)->isPassed());
    EXPECT_EQ(map->getTotalScore(), 2147483647);
    EXPECT_EQ(map->getTotalStar(), 2147483647);
    ASSERT_NE(map->getSelected(), nullptr);
    EXPECT_EQ(map->getSelected()->getIndex(), 2);
    map->nextPoint();
    EXPECT_EQ(map->getSelected()->getIndex(), 2);
}

// A database damaged past its header, or a folder where it should be, is replaced at the start:
// wins are stored again and read back at the next start.
TEST(MapManager, DamagedDatabaseIsReplacedAndWinsAreKeptAgain) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a page overwritten");
        TestDir dir;
        useLevels(30);
        const std::string path = dir.file("writable/save.db3");
        if (folder) {
            fs::create_directories(path);
        } else {
            win(500, 2);
            MapManager::resetForTests();
            std::string bytes = TestDir::readText(path);
            ASSERT_GE(bytes.size(), 2u * 4096);
            bytes.replace(4096, 4096, std::string(4096, '\xA5'));  // the table's page; the header stays
            TestDir::writeText(path, bytes);
        }
        {
            engine::LogCapture log;
            auto* map = MapManager::getInstance();
            EXPECT_TRUE(log.contains("is damaged"));
            EXPECT_FALSE(log.contains("kept in memory"));
            EXPECT_EQ(map->size(), 1u);
            win(300, 3);
        }
        MapManager::resetForTests();
        engine::LogCapture log;
        auto* map = MapManager::getInstance();
        EXPECT_FALSE(log.contains("damaged"));
        ASSERT_EQ(map->size(), 2u);
        EXPECT_EQ(map->at(1)->getScores(), 300);
        EXPECT_EQ(storedRows(path).size(), 2u);
        MapManager::resetForTests();
    }
}

namespace {
// While it lives, no file of this process can grow past its first byte (a full disk that root's
// rights do not get round); the write fails with EFBIG instead of a signal.
class FullDisk {
public:
    FullDisk() {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit full = before_;
        full.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit before_{};
};
}  // namespace

// A win that cannot be stored says so once, at error level, naming the file; the flag stays up
// for the rest of the run, and the next start shows what was stored.
TEST(MapManager, AWinThatCannotBeStoredIsReportedOnceWithTheFile) {
    TestDir dir;
    useLevels(30);
    const std::string path = dir.file("writable/save.db3");
    auto* map = MapManager::getInstance();
    win(200, 1);
    EXPECT_FALSE(Sqlite3Helper::getInstance()->hasWriteFailed());
    {
        engine::LogCapture log(true);
        {
            FullDisk full;
            map->nextPoint();
            win(500, 3);
            win(600, 3);
        }
        EXPECT_TRUE(Sqlite3Helper::getInstance()->hasWriteFailed());
        std::vector<std::string> errors;
        for (const auto& line : log.lines())
            if (line.rfind("cannot save to ", 0) == 0)
                errors.push_back(line);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("cannot save to " + path + ": ", 0), 0u) << errors[0];
        EXPECT_EQ(log.levelOf("cannot save to "), engine::Log::Level::Error);
    }
    MapManager::resetForTests();
    map = MapManager::getInstance();
    EXPECT_FALSE(Sqlite3Helper::getInstance()->hasWriteFailed());
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ(map->at(2)->getScores(), 0);
    EXPECT_EQ(storedRows(path).size(), 2u);
}

TEST(MapManager, DatabaseThatCannotBeOpenedKeepsLevelOneInMemory) {
    TestDir dir;
    TestDir::writeText(dir.file("blocker"), "");  // the writable folder cannot be made
    engine::FileUtils::getInstance()->setWritablePath(dir.file("blocker/writable"));
    DBHelper::saveInt("map-point-selected", 7);
    engine::LogCapture log;
    auto* map = MapManager::getInstance();
    EXPECT_TRUE(log.contains("cannot open connection!"));
    EXPECT_TRUE(log.contains("no level record could be read; level 1 is kept in memory"));
    ASSERT_NE(map->getSelected(), nullptr);
    EXPECT_EQ(map->getSelected()->getIndex(), 1);
    EXPECT_EQ(map->size(), 1u);
    // Play goes on in memory.
    win(100, 3);
    EXPECT_EQ(map->size(), 2u);
    map->nextPoint();
    EXPECT_EQ(map->getSelected()->getIndex(), 2);
}

TEST(MapManager, PagesAndFinalLevel) {
    TestDir dir;
    struct Case {
        int levels;
        int pages;
    } cases[] = {{0, 0}, {12, 1}, {13, 2}, {30, 3}, {36, 3}, {37, 4}};
    auto* map = MapManager::getInstance();
    for (const auto& c : cases) {
        useLevels(c.levels);
        EXPECT_EQ(map->getMaxPage(), c.pages) << c.levels;
    }
    EXPECT_EQ(map->getMaxItemPerPage(), 12);
    // Without the configuration the stored number of levels counts (48 by default).
    MapManager::setNumberOfLevelsSource(nullptr);
    EXPECT_EQ(map->getNumberOfLevels(), 48);
    DBHelper::saveInt("number-of-levels", 2);
    EXPECT_EQ(map->getNumberOfLevels(), 2);
    EXPECT_FALSE(map->isFinalLevel());
    win(10, 1);
    map->nextPoint();
    EXPECT_TRUE(map->isFinalLevel());
    // Winning the final level still opens one record past it.
    win(10, 1);
    EXPECT_EQ(map->size(), 3u);
    map->nextPoint();
    EXPECT_TRUE(map->isFinalLevel());
}
