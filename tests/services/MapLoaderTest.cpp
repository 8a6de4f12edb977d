/*
 * Runs the level file loader against small local web servers that hand out a configuration and
 * level files. A Game listener answers the configuration by calling download() or load() on
 * MapLoader and collects the delivered paths, which is how a test learns that a run is over. HTTP
 * answers are handled while pumpUntil drains the main-thread queue, so a test that expects a
 * delivery from the network has to pump. Loader, map manager, configuration and settings are
 * process-wide singletons, reset between tests and between the cases of a loop. The content server
 * URL is set before the configuration is first created.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ServicesTestEnv.h"
#include "storage/GameConfig.h"
#include "storage/LevelFile.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "tests/http/ScriptedHttpServer.h"

namespace fs = std::filesystem;

namespace {

// The served file and the expected content come from separate calls, so the tests rely on equal n
// giving equal text. For n = 3 the level names bg_3 and has the time 63.
std::string levelText(int n) {
    // A tiny valid level whose time tells the levels apart.
    return LevelFile("bg_" + std::to_string(n), 60 + n, 20, 40, 2, 2, {0, 0, 1, 1}).toProtectedText();
}

// Binary mode keeps the bytes as stored. A file that can't be opened reads as an empty string, so
// a comparison with real content then fails instead of throwing.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game's side: answers the configuration like the game controller and records delivered paths.
class Game : public GameConfig::Listener, public MapDataTransferDelegate::Listener {
public:
    // Both branches can end in onMapPointLoaded: download() fetches the level set first and then
    // delivers the selected level, while load() delivers it without a request.
    void onConfigLoaded(bool changed) override {
        if (changed) {
            MapLoader::getInstance()->download();
        } else {
            MapLoader::getInstance()->load();
        }
    }
    void onMapPointLoaded(const std::string& path) override { delivered.push_back(path); }
    // Registers with the configuration and the level file source for as long as it lives.
    void listen() {
        // The handles are kept in members because the registrations end with them.
        config = GameConfig::getInstance()->addListener(this);
        maps = MapLoader::getInstance()->addListener(this);
    }
    std::vector<std::string> delivered;
    engine::Subscription config;
    engine::Subscription maps;
};

class MapLoaderTest : public ServicesTest {
protected:
    // The fixture's members are destroyed after TearDown, so the game and its subscriptions are
    // still there while these singletons are reset.
    void TearDown() override {
        MapLoader::resetForTests();
        MapManager::resetForTests();
        GameConfig::resetForTests();
        ServicesTest::TearDown();
    }

    // A start of the game against the site: configuration, then downloads or loading, until delivered.
    void startGame(const std::string& baseUrl) {
        // The bridge reports 1.0.3, the same version that the served configurations carry in their
        // second field.
        HostBridge::install(std::make_unique<RecordingHostBridge>("1.0.3"));
        // The URL comes first because listen() creates the configuration, and its request starts
        // without a further call.
        GameConfig::setContentServerUrl(baseUrl);
        game.listen();
        // A failed ASSERT leaves just this helper, which must return void for that; the calling
        // test goes on with its next statement.
        ASSERT_TRUE(pumpUntil([&] { return !game.delivered.empty(); })) << "nothing delivered";
        // Nothing more is on its way.
        EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    }

    // Level numbers start at 1. With no points there, n = 4 adds points 1 to 4 and selects the
    // last; with enough points already, it adds nothing.
    void selectLevel(int n) {
        MapManager* maps = MapManager::getInstance();
        while (static_cast<int>(maps->size()) < n)
            maps->newPoint(std::make_unique<MapPoint>(maps->size() + 1, 0, 0, 1));
        maps->setSelected(maps->at(n));
    }

    // The path follows the writable directory of the moment, so after freshInstall the same call
    // names a file in the new directory. The prefix has to be the one in the configuration's sixth
    // field.
    std::string downloaded(int n, const std::string& prefix = "map_") {
        return engine::FileUtils::getInstance()->getWritablePath() + prefix + std::to_string(n) + ".data";
    }

    // A new installation in dir: no settings, no save database, no downloads.
    void freshInstall(const mimbo_test::TempDir& dir) {
        MapLoader::resetForTests();
        MapManager::resetForTests();
        GameConfig::resetForTests();
        engine::UserDefault::resetForTests();
        // The singletons are dropped before the directory changes, so what is created afterwards
        // starts in dir.
        engine::FileUtils::getInstance()->setWritablePath(dir.str());
        // startGame waits until this list is not empty; a path left from an earlier run would end
        // that wait at once.
        game.delivered.clear();
    }

    Game game;
};

// Requests name map_ whatever prefix the stored copies get, so no prefix is taken here.
std::vector<std::string> mapPaths(int from, int to) {
    std::vector<std::string> paths;
    for (int i = from; i <= to; ++i)
        paths.push_back("/maps/map_" + std::to_string(i) + ".data");
    return paths;
}

}  // namespace

TEST_F(MapLoaderTest, LoadPrefersTheDownloadedCopyAndNeverTouchesTheNetwork) {
    mimbo_test::TempDir site;
    site.write("config-android.txt", "false#1.0.3#50#50#48#map_#0.0");
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path(), site.path() / "requests.log");
    GameConfig::setContentServerUrl(server->baseUrl());
    GameConfig* config = GameConfig::getInstance();
    ASSERT_TRUE(pumpUntil([config] { return config->getIsGotServerConfig(); }));
    // The game registers with the loader but not with the configuration, so no onConfigLoaded call
    // starts a download. Both deliveries come from the two load() calls below.
    engine::Subscription registered = MapLoader::getInstance()->addListener(&game);
    selectLevel(7);
    // With no map_7.data in the writable directory yet, this call delivers the shipped file. The
    // second call, made after the write, finds the copy. Neither needs pumping, as load() delivers
    // before it returns.
    MapLoader::getInstance()->load();
    writable.write("map_7.data", levelText(7));
    MapLoader::getInstance()->load();
    EXPECT_EQ(game.delivered, (std::vector<std::string>{"data/map_7.data", downloaded(7)}));
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(server->requestedPaths(), std::vector<std::string>{"/config-android.txt"});
}

TEST_F(MapLoaderTest, TheLevelPrefixNamesDownloadedCopiesOnly) {
    GameConfig::setContentServerUrl("");
    GameConfig::getInstance()->setLevelPrefix("lv_");
    MapDataTransferDelegate* delegate = MapLoader::getInstance()->getDelegate();
    // With the prefix lv_, level 3 is stored as lv_3.data, while its shipped file and its address
    // on the server stay map_3.data.
    EXPECT_EQ(delegate->getPath(3), downloaded(3, "lv_"));
    EXPECT_EQ(MapDataTransferDelegate::getShippedPath(3), "data/map_3.data");
    EXPECT_EQ(MapLoader::getDownloadUrl(3), "maps/map_3.data");
}

TEST_F(MapLoaderTest, ANewLevelSetDownloadsEveryLevelInOrderThenDeliversTheSelectedOne) {
    mimbo_test::TempDir site;
    // The fifth field gives the number of levels, here 6, and the sixth the prefix of the stored
    // copies, here lv_.
    site.write("config-android.txt", "false#1.0.3#50#50#6#lv_#7");
    for (int i = 1; i <= 6; ++i)
        site.write("maps/map_" + std::to_string(i) + ".data", levelText(i));
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path(), site.path() / "requests.log");
    // Level 2 is neither the first nor the last of the set, so a delivery that simply followed the
    // download order would not match.
    selectLevel(2);
    GameConfig::setContentServerUrl(server->baseUrl());
    game.listen();
    // From its first file until the selected level is delivered, the set is downloading without a
    // break, while a file that came is stored too.
    bool started = false, broke = false;
    // The condition runs once per pump round, so it also samples the download state between
    // drained batches of tasks.
    ASSERT_TRUE(pumpUntil([&] {
        const bool downloading = MapLoader::getInstance()->isDownloading();
        if (game.delivered.empty()) {
            // Rounds before the first download don't count as a break, since the configuration is
            // still on its way then. Sampling stops at the delivery, after which the flag may
            // drop.
            broke = broke || (started && !downloading);
            started = started || downloading;
        }
        return !game.delivered.empty();
    }));
    EXPECT_TRUE(started);
    EXPECT_FALSE(broke);
    EXPECT_FALSE(MapLoader::getInstance()->isDownloading());
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);

    std::vector<std::string> expected = {"/config-android.txt"};
    for (const auto& p : mapPaths(1, 6))
        expected.push_back(p);
    // Comparing the whole list checks the order too, and that no file is asked for twice.
    EXPECT_EQ(server->requestedPaths(), expected);
    EXPECT_EQ(game.delivered, std::vector<std::string>{downloaded(2, "lv_")});
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(readFile(downloaded(i, "lv_")), levelText(i)) << i;
    EXPECT_EQ(MapLoader::getInstance()->numberLevelDownloadeds(), 6);
    // No temporary files are left beside the copies.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(writable.path()))
        files += entry.path().extension() == ".data";
    EXPECT_EQ(files, 6);
}

TEST_F(MapLoaderTest, AFailedOrBadLevelEndsTheChainAndKeepsTheOldCopies) {
    struct Case {
        const char* name;
        std::string level3;  // "" = missing on the server (404)
    };
    // The first case fails by its status. The others arrive as ordinary answers and are turned
    // away because their content is not a level.
    const std::vector<Case> cases = {
        {"404", ""},
        {"error page served with 200", "<html><body>Service unavailable</body></html>"},
        {"cut-off level", levelText(3).substr(0, 40)},
        {"not this key's cipher text", std::string(64, '0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mimbo_test::TempDir site;
        site.write("config-android.txt", "false#1.0.3#50#50#5#map_#9");
        // Levels 4 and 5 are good on the server, so their absence from the requests shows that the
        // chain stopped at level 3.
        for (int i : {1, 2, 4, 5})
            site.write("maps/map_" + std::to_string(i) + ".data", levelText(i));
        // An empty text leaves the file out of the directory, which makes the server answer 404.
        if (!c.level3.empty())
            site.write("maps/map_3.data", c.level3);
        auto server = mimbo_test::TestHttpServer::serveDirectory(site.path(), site.path() / "requests.log");
        mimbo_test::TempDir install;
        freshInstall(install);
        // Earlier copies of the levels from the failure on.
        for (int i = 3; i <= 5; ++i)
            install.write("map_" + std::to_string(i) + ".data", "old " + std::to_string(i));
        // Level 4 lies behind the failure and has an earlier copy, so the delivery shows which
        // file is used when the chain breaks off.
        selectLevel(4);
        // Without this, the message of an earlier case could satisfy the log check below.
        log.clear();
        startGame(server->baseUrl());

        std::vector<std::string> expected = {"/config-android.txt"};
        for (const auto& p : mapPaths(1, 3))
            expected.push_back(p);
        EXPECT_EQ(server->requestedPaths(), expected);
        EXPECT_EQ(readFile(downloaded(1)), levelText(1));
        EXPECT_EQ(readFile(downloaded(2)), levelText(2));
        // Level 3 was asked for and refused, so its old copy must not be overwritten; 4 and 5 were
        // not reached.
        for (int i = 3; i <= 5; ++i)
            EXPECT_EQ(readFile(downloaded(i)), "old " + std::to_string(i));
        // The text "old 4" is no level, yet its path is delivered: the choice rests on the copy
        // being there, not on its content.
        EXPECT_EQ(game.delivered, std::vector<std::string>{downloaded(4)});
        // A 404 is refused before its content matters, so this message is expected just for the
        // cases with a body.
        if (!c.level3.empty()) {
            EXPECT_TRUE(log.contains("downloaded level 3 is not a level file"));
        }
        // Leads the singletons back to the fixture's directory before install goes out of scope.
        freshInstall(writable);
    }
}

TEST_F(MapLoaderTest, ASelectedLevelBeyondTheDownloadedSetGetsItsShippedFile) {
    mimbo_test::TempDir site;
    site.write("config-android.txt", "false#1.0.3#50#50#2#map_#5");
    for (int i = 1; i <= 2; ++i)
        site.write("maps/map_" + std::to_string(i) + ".data", levelText(i));
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path(), site.path() / "requests.log");
    // The set holds 2 levels, so the chain succeeds and still leaves no copy of level 4.
    selectLevel(4);
    startGame(server->baseUrl());
    EXPECT_EQ(server->requestedPaths(),
              (std::vector<std::string>{"/config-android.txt", "/maps/map_1.data", "/maps/map_2.data"}));
    EXPECT_EQ(game.delivered, std::vector<std::string>{"data/map_4.data"});
    EXPECT_TRUE(log.contains("level 4 has no downloaded copy; delivering data/map_4.data"));
}

TEST_F(MapLoaderTest, ASilentServerEndsTheChainAtTheTimeout) {
    auto silent = mimbo_test::TestHttpServer::silent();
    GameConfig::setContentServerUrl(silent->baseUrl());
    // This server sends no configuration, so the number of levels is set by hand and download() is
    // called directly.
    GameConfig::getInstance()->setNumberOfLevels(3);
    engine::Subscription registered = MapLoader::getInstance()->addListener(&game);
    MapLoader::getInstance()->download();
    // The fixture's HTTP timeout of 1500 ms ends the request well within the 10 seconds that
    // pumpUntil allows.
    ASSERT_TRUE(pumpUntil([&] { return !game.delivered.empty(); }));
    // No level was selected here, and level 1 is what gets delivered.
    EXPECT_EQ(game.delivered, std::vector<std::string>{"data/map_1.data"});
    EXPECT_EQ(MapLoader::getInstance()->numberLevelDownloadeds(), 0);
}

TEST_F(MapLoaderTest, AConfigurationWithNoLevelsIsRefusedAndTheSelectedLevelLoadsWithoutARequest) {
    mimbo_test::TempDir site;
    site.write("config-android.txt", "false#1.0.3#50#50#0#map_#3");
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path(), site.path() / "requests.log");
    startGame(server->baseUrl());
    EXPECT_EQ(server->requestedPaths(), std::vector<std::string>{"/config-android.txt"});
    EXPECT_EQ(game.delivered, std::vector<std::string>{"data/map_1.data"});
}

TEST_F(MapLoaderTest, AFileThatCannotBeCreatedEndsTheChainWithoutDelivery) {
    mimbo_test::TempDir site;
    site.write("config-android.txt", "false#1.0.3#50#50#2#map_#3");
    site.write("maps/map_1.data", levelText(1));
    site.write("maps/map_2.data", levelText(2));
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path(), site.path() / "requests.log");
    fs::create_directories(writable.path() / "map_1.data");  // a folder where the file should go
    // The steps of startGame are repeated here because it waits for a delivery, and this test
    // expects none.
    HostBridge::install(std::make_unique<RecordingHostBridge>("1.0.3"));
    GameConfig::setContentServerUrl(server->baseUrl());
    game.listen();
    ASSERT_TRUE(pumpUntil([&] { return log.contains("can not create file " + downloaded(1)); }));
    // Lets running requests finish, so that a late delivery or a request for level 2 would show in
    // the checks below.
    pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    EXPECT_TRUE(game.delivered.empty());
    EXPECT_EQ(server->requestedPaths(),
              (std::vector<std::string>{"/config-android.txt", "/maps/map_1.data"}));
}

TEST_F(MapLoaderTest, EveryFailedDownloadLogsOneWarningNamingTheLevelAndTheReason) {
    using Reply = mimbo_test::ScriptedHttpServer::Reply;
    // level2 changes a reply that starts out good, a maxBody of 0 stands for the default limit,
    // and reason is a piece of the expected log line.
    struct Case {
        const char* name;
        std::function<void(Reply&)> level2;  // how the server spoils level 2
        size_t maxBody;
        const char* reason;
    };
    // The numbers tie up with the reasons: 100 bytes promised too many are the 100 remaining, and
    // 5000 bytes exceed the limit of 2000. A drip every 300 ms outlasts the 1500 ms timeout. "imed
    // out" matches with either case of the first letter.
    const std::vector<Case> cases = {
        {"404", [](Reply& r) { r.status = 404; }, 0, "HTTP status 404"},
        {"short body", [](Reply& r) { r.contentLength = r.body.size() + 100; }, 0,
         "transfer closed with 100 bytes remaining to read"},
        {"oversized body announced", [](Reply& r) { r.body = std::string(5000, 'A'); }, 2000,
         "response body larger than 2000 bytes"},
        {"redirect loop",
         [](Reply& r) {
             // The target is the same path, so following it leads back here until the client's
             // limit of 5 is reached.
             r.status = 302;
             r.headers = {"Location: /maps/map_2.data"};
         },
         0, "Maximum (5) redirects followed"},
        {"drip that times out", [](Reply& r) { r.dripEvery = std::chrono::milliseconds(300); }, 0,
         "imed out"},
        {"error page served with 200", [](Reply& r) { r.body = "<html>busy</html>"; }, 0,
         "downloaded level 2 is not a level file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mimbo_test::ScriptedHttpServer server([&c](const std::string& path) {
            Reply reply;
            if (path == "/config-android.txt") {
                // Three levels are announced, so a chain that went on after level 2 would ask for
                // map_3.data and change the last requested path.
                reply.body = "false#1.0.3#50#50#3#map_#9";
            } else if (path == "/maps/map_1.data") {
                reply.body = levelText(1);
            } else if (path == "/maps/map_2.data") {
                reply.body = levelText(2);
                // Runs after the body is set, because the short body case works out its length
                // from it.
                c.level2(reply);
            } else {
                reply.status = 404;
            }
            return reply;
        });
        mimbo_test::TempDir install;
        freshInstall(install);
        // The client is shared by the cases, so the limit is set anew each time; otherwise the
        // 2000 of one case would hold for the next.
        engine::HttpClient::getInstance()->setMaxBodySize(
            c.maxBody ? c.maxBody : engine::HttpClient::kDefaultMaxBodySize);
        selectLevel(1);
        log.clear();
        startGame(server.baseUrl());

        // The chain ends at level 2 (a redirect loop asks for it more than once).
        const auto paths = server.requestedPaths();
        // Configuration, level 1 and level 2 make at least three requests; the check also guards
        // the index below.
        ASSERT_GE(paths.size(), 3u);
        EXPECT_EQ(paths[1], "/maps/map_1.data");
        EXPECT_EQ(paths.back(), "/maps/map_2.data");
        // Level 1 is selected and was stored before the failure, so its new copy is delivered.
        EXPECT_EQ(game.delivered, std::vector<std::string>{downloaded(1)});
        std::vector<std::string> failures;
        for (const auto& line : log.lines()) {
            if (line.find("failed") != std::string::npos)
                failures.push_back(line);
        }
        ASSERT_EQ(failures.size(), 1u);  // one line for the failure, nothing more
        // rfind with position 0 finds the text at the very start or not at all, so this is a test
        // for a prefix.
        EXPECT_EQ(
            failures[0].rfind("download of level 2 failed (" + server.baseUrl() + "maps/map_2.data): ", 0),
            0u)
            << failures[0];
        EXPECT_NE(failures[0].find(c.reason), std::string::npos) << failures[0];
        EXPECT_EQ(log.levelOf("download of level 2 failed"), engine::Log::Level::Warning);
        freshInstall(writable);
    }
    // The client outlives the test, so the default limit is put back for whatever runs next in the
    // process.
    engine::HttpClient::getInstance()->setMaxBodySize(engine::HttpClient::kDefaultMaxBodySize);
}
