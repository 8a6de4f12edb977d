#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "BuildSettings.h"
#include "core/GameManager.h"
#include "engine/system/LogCapture.h"
#include "engine/system/Random.h"
#include "services/DesktopHostBridge.h"
#include "services/StateManager.h"
#include "storage/DBHelper.h"
#include "storage/DataHelper.h"
#include "storage/LevelFile.h"
#include "storage/MapManager.h"
#include "tests/storage/TestDir.h"

namespace {
const std::string kExample =
    R"({"background":"Garden.jpg","time":120,"time3star":40,"time2star":80,"row":2,"column":4,)"
    R"("matrix":["0","-2","-1","0","-2","5","5","-1"]})";

std::string levelText(const std::string& background, int time, int t3, int t2, int rows, int columns,
                      const std::vector<int>& cells) {
    return LevelFile(background, time, t3, t2, rows, columns, cells).toProtectedText();
}

std::map<int, int> countsOf(const std::vector<int>& cells) {
    std::map<int, int> counts;
    for (int v : cells)
        ++counts[v];
    return counts;
}

// The analytics events the desktop host wrote, each "action value".
std::vector<std::string> analyticsEvents(const TestDir& dir) {
    std::vector<std::string> events;
    rapidjson::Document line;
    std::istringstream in(
        TestDir::readText(dir.file(std::string("writable/") + DesktopHostBridge::kAnalyticsFileName)));
    for (std::string text; std::getline(in, text);) {
        line.Parse(text.c_str());
        if (line.IsObject() && std::string(line["type"].GetString()) == "event")
            events.push_back(std::string(line["action"].GetString()) + " " +
                             std::to_string(line["value"].GetInt64()));
    }
    return events;
}
}  // namespace

TEST(GameManagerStorage, PersistedValuesStartFromDefaultsAndAreStoredProtected) {
    TestDir dir;
    auto* game = GameManager::getInstance();
    EXPECT_EQ(game->getTotalTime(), 600);
    EXPECT_EQ(game->getTime(), 600);
    EXPECT_EQ(game->getScore(), 0);
    game->setTotalTime(90);
    game->setTime(45);
    game->addScore(120);
    EXPECT_EQ(DBHelper::getString("game-total-time"), "OTA=");
    EXPECT_EQ(DBHelper::getString("game-time"), "NDU=");
    EXPECT_EQ(DBHelper::getString("game-score"), "MTIw");
}

TEST(GameManagerStorage, PersistedValuesAreReadBackAtCreation) {
    TestDir dir;
    DBHelper::saveString("game-total-time", DataHelper::encrypt(90));
    DBHelper::saveString("game-score", "%%%");  // unreadable: the default
    auto* game = GameManager::getInstance();
    EXPECT_EQ(game->getTotalTime(), 90);
    EXPECT_EQ(game->getTime(), 90);  // missing: the total time just read
    EXPECT_EQ(game->getScore(), 0);

    struct Case {
        std::string stored;
        int value;
    } cases[] = {
        {DataHelper::encrypt(42), 42},
        {"42", 7},                                // plain digits are no protected value
        {DataHelper::encrypt(-5), 7},             // a sign is not a plain number
        {DataHelper::encrypt("12abc"), 7},        // digits must fill the text
        {DataHelper::encrypt("99999999999"), 7},  // too large for an int
        {DataHelper::encrypt("2147483647"), 2147483647},
        {"", 7},
    };
    for (const auto& c : cases) {
        DBHelper::saveString("game-score", c.stored);
        EXPECT_EQ(GameManager::getDataToInt("game-score", 7), c.value) << c.stored;
    }
}

TEST(GameManagerStorage, ReadsALevelAndFillsRandomPairs) {
    TestDir dir;
    auto* game = GameManager::getInstance();
    // s = 5: picture 5 (twice so far) qualifies; then the cells at list entries 0 and 0.
    engine::Random::feed({5, 0, 0});
    engine::LogCapture log;
    ASSERT_TRUE(game->readJsonContent(LevelFile::encodeText(kExample)));
    EXPECT_EQ(log.count(kExample), 1u);
    EXPECT_EQ(game->getBackgroundFile(), "Garden.jpg");
    EXPECT_EQ(game->getTotalTime(), 120);
    EXPECT_EQ(game->getTime(), 120);
    EXPECT_EQ(DataHelper::decryptToInt(DBHelper::getString("game-time")), 120);
    EXPECT_EQ(game->getTime3Star(), 40);
    EXPECT_EQ(game->getTime2Star(), 80);
    EXPECT_EQ(game->getMatrixRow(), 2);
    EXPECT_EQ(game->getMatrixColumn(), 4);
    EXPECT_EQ(game->getMatrixData(), (std::vector<int>{0, 5, -1, 0, 5, 5, 5, -1}));
    EXPECT_EQ(engine::Random::fedRemaining(), 0u);

    // From a file, through the engine's file access; random pictures differ between reads, the
    // fixed cells never do.
    TestDir::writeText(dir.file("assets/data/map_1.data"), LevelFile::encodeText(kExample));
    engine::Random::feed({9, 1, 0});
    ASSERT_TRUE(game->readJsonFile("data/map_1.data"));
    EXPECT_EQ(game->getMatrixData(), (std::vector<int>{0, 9, -1, 0, 9, 5, 5, -1}));
}

TEST(GameManagerStorage, PictureChoiceSkipsPicturesShownFourTimes) {
    TestDir dir;
    auto* game = GameManager::getInstance();
    struct Case {
        std::vector<int> fixed;  // followed by two random cells
        std::uint32_t start;
        int picture;
    } cases[] = {
        {{3, 3, 3, 3}, 3, 2},              // downwards first
        {{0, 0, 0, 0, 1, 1, 1, 1}, 1, 2},  // then upwards
        {{7, 7, 7}, 7, 7},                 // 3 times still qualifies
        {{19, 19, 19, 19}, 19 + 20, 18},   // start is taken modulo 20
    };
    for (const auto& c : cases) {
        std::vector<int> cells = c.fixed;
        cells.push_back(-2);
        cells.push_back(-2);
        engine::Random::feed({c.start, 0, 0});
        ASSERT_TRUE(
            game->readJsonContent(levelText("a.jpg", 60, 10, 20, 1, static_cast<int>(cells.size()), cells)));
        EXPECT_EQ(game->getMatrixData().back(), c.picture) << c.start;
        EXPECT_EQ(game->getMatrixData()[cells.size() - 2], c.picture) << c.start;
    }
    // 84 random cells and no fixed tile: every picture 4 times, the last two pairs stay empty.
    ASSERT_TRUE(game->readJsonContent(levelText("a.jpg", 60, 10, 20, 12, 7, std::vector<int>(84, -2))));
    auto counts = countsOf(game->getMatrixData());
    EXPECT_EQ(counts[-1], 4);
    for (int p = 0; p < 20; ++p)
        EXPECT_EQ(counts[p], 4) << p;
}

// Random boards whose fixed pictures come in even numbers: the filled board keeps every fixed cell,
// has no random cell left, still holds every picture an even number of times (so it can be
// cleared), gives no pair a picture already shown four times, and leaves a pair empty only when
// every picture is shown at least four times.
TEST(GameManagerStorage, FilledBoardsStayClearable) {
    TestDir dir;
    auto* game = GameManager::getInstance();
    engine::LogCapture quiet;  // every read logs its document
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int rows = 1 + static_cast<int>(rng() % 12), columns = 2 * (1 + static_cast<int>(rng() % 6));
        std::vector<int> cells;
        for (int i = 0; i < rows * columns / 2; ++i) {
            const int kind = static_cast<int>(rng() % 4);
            const int v = kind == 0 ? -1 : (kind == 1 ? -2 : static_cast<int>(rng() % 20));
            cells.push_back(v);
            cells.push_back(v);
        }
        std::shuffle(cells.begin(), cells.end(), rng);
        ASSERT_TRUE(game->readJsonContent(levelText("a.jpg", 60, 10, 20, rows, columns, cells)));
        const auto& filled = game->getMatrixData();
        ASSERT_EQ(filled.size(), cells.size());
        std::map<int, int> fixed;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] != -2) {
                ASSERT_EQ(filled[i], cells[i]) << "round " << round << " cell " << i;
                ++fixed[cells[i]];
            }
        }
        auto counts = countsOf(filled);
        EXPECT_EQ(counts.count(-2), 0u);
        bool allFour = true;
        for (int p = 0; p < 20; ++p) {
            EXPECT_EQ(counts[p] % 2, 0) << "round " << round << " picture " << p;
            if (counts[p] > fixed[p]) {
                EXPECT_LE(counts[p], 4) << "round " << round << " picture " << p;
            }
            allFour = allFour && counts[p] >= 4;
        }
        if (counts[-1] > fixed[-1]) {
            EXPECT_TRUE(allFour) << "round " << round;
        }
    }
}

TEST(GameManagerStorage, OddLastRandomCellStaysEmpty) {
    TestDir dir;
    auto* game = GameManager::getInstance();
    engine::Random::feed({4, 0, 0});
    engine::LogCapture log;
    ASSERT_TRUE(game->readJsonContent(levelText("a.jpg", 60, 10, 20, 1, 4, {-2, -2, -2, 8})));
    EXPECT_EQ(game->getMatrixData(), (std::vector<int>{4, 4, -1, 8}));
    EXPECT_TRUE(log.contains("odd random cell 2 stays empty"));
}

// A level that cannot be read leaves the game as it was: the caller then does not start the
// level, and the player stays on the screen they were on.
TEST(GameManagerStorage, UnreadableLevelLeavesTheStateAsItWas) {
    TestDir dir;
    auto* game = GameManager::getInstance();
    engine::Random::feed({5, 0, 0});
    ASSERT_TRUE(game->readJsonContent(LevelFile::encodeText(kExample)));
    game->reduceTime(7);
    const auto before = std::make_tuple(game->getBackgroundFile(), game->getTotalTime(), game->getTime(),
                                        game->getTime3Star(), game->getTime2Star(), game->getMatrixRow(),
                                        game->getMatrixColumn(), game->getMatrixData());
    const std::string bad[] = {
        "",
        "not hex at all",
        LevelFile::encodeText(kExample).substr(0, 60),
        LevelFile::encodeText("{\"time\":5}"),
        LevelFile::encodeText(
            R"({"background":"a.jpg","time":9,"time3star":1,"time2star":2,"row":1,"column":2,)"
            R"("matrix":["1","25"]})"),
        LevelFile::encodeText(
            R"({"background":"a.jpg","time":9,"time3star":1,"time2star":2,"row":900,"column":2,)"
            R"("matrix":[]})"),
    };
    for (const auto& text : bad) {
        engine::LogCapture log;
        EXPECT_FALSE(game->readJsonContent(text));
        EXPECT_EQ(log.lines().size(), 1u) << text;
        const auto after = std::make_tuple(game->getBackgroundFile(), game->getTotalTime(), game->getTime(),
                                           game->getTime3Star(), game->getTime2Star(), game->getMatrixRow(),
                                           game->getMatrixColumn(), game->getMatrixData());
        EXPECT_EQ(after, before);
    }
    engine::LogCapture log;
    EXPECT_FALSE(game->readJsonFile("data/map_404.data"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"cannot read level: no file data/map_404.data"}));
    EXPECT_EQ(log.levelOf("cannot read level"), engine::Log::Level::Warning);
    TestDir::writeText(dir.file("assets/data/map_0.data"), "");
    engine::LogCapture emptyLog;
    EXPECT_FALSE(game->readJsonFile("data/map_0.data"));
    EXPECT_EQ(emptyLog.lines(),
              (std::vector<std::string>{
                  "cannot read level: text gives 0 bytes, not a whole number of 16-byte blocks"}));
    EXPECT_EQ(DataHelper::decryptToInt(DBHelper::getString("game-time")), 113);
}

TEST(GameManagerStorage, WinUpdatesTheSelectedRecordAndOpensTheNextLevel) {
    TestDir dir;
    MapManager::setNumberOfLevelsSource([] { return 30; });
    StateManager::initServices({}, nullptr, nullptr);
    StateManager::beginUserInitiatedSignIn();
    StateManager::getGameServices()->waitIdle();
    ASSERT_TRUE(StateManager::getGameServices()->isAuthorized());
    auto* game = GameManager::getInstance();
    auto* map = MapManager::getInstance();
    ASSERT_TRUE(game->readJsonContent(levelText("a.jpg", 100, 40, 70, 1, 2, {3, 3})));
    game->newGame();
    game->addScore(20);
    game->setTime(61);
    game->wonGame();
    EXPECT_EQ(game->getStars(), 3);
    EXPECT_EQ(game->getScore(), 81);
    EXPECT_EQ(map->at(1)->getScores(), 81);
    EXPECT_EQ(map->at(1)->getStars(), 3);
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ(map->at(2)->getScores(), 0);
    EXPECT_EQ(map->getSelected(), map->at(1));  // the game controller moves on with nextPoint
    EXPECT_EQ(map->getTotalScore(), 81);

    // Replaying level 1 worse keeps the best values and opens nothing new.
    game->newGame();
    game->setTime(10);
    game->wonGame();
    EXPECT_EQ(game->getStars(), 1);
    EXPECT_EQ(map->at(1)->getScores(), 81);
    EXPECT_EQ(map->at(1)->getStars(), 3);
    EXPECT_EQ(map->size(), 2u);

    // Level 2, won with a higher score and fewer stars.
    map->nextPoint();
    game->newGame();
    game->addScore(200);
    game->setTime(1);
    game->wonGame();
    EXPECT_EQ(map->at(2)->getScores(), 201);
    EXPECT_EQ(map->at(2)->getStars(), 1);
    EXPECT_EQ(map->size(), 3u);

    // Every win sends its used time and submits the sum of the best scores.
    StateManager::getGameServices()->waitIdle();
    const auto submitted = StateManager::getGameServices()->record().submittedScores;
    using Score = std::pair<std::string, std::uint64_t>;
    EXPECT_EQ(submitted,
              (std::vector<Score>{
                  {build::kLeaderboardId, 81}, {build::kLeaderboardId, 81}, {build::kLeaderboardId, 282}}));

    // The database holds the record (read again by a new store).
    MapManager::resetForTests();
    EXPECT_EQ(MapManager::getInstance()->at(1)->getScores(), 81);
    EXPECT_EQ(MapManager::getInstance()->at(2)->getScores(), 201);
    EXPECT_EQ(MapManager::getInstance()->size(), 3u);

    // A lost game leaves the records alone.
    MapManager::getInstance()->setSelected(MapManager::getInstance()->at(1));
    game->newGame();
    game->addScore(400);
    game->loseGame();
    EXPECT_EQ(game->getStars(), 0);
    EXPECT_EQ(game->getScore(), 400);
    EXPECT_EQ(MapManager::getInstance()->at(1)->getScores(), 81);
    EXPECT_EQ(MapManager::getInstance()->at(1)->getStars(), 3);
    EXPECT_EQ(MapManager::getInstance()->size(), 3u);

    EXPECT_EQ(analyticsEvents(dir), (std::vector<std::string>{"Victorious 1 39", "Victorious 1 90",
                                                              "Victorious 2 99", "Game Over 1 0"}));
}
