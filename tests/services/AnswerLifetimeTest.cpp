#include <gtest/gtest.h>

#include <memory>

#include "ServicesTestEnv.h"
#include "storage/GameConfig.h"
#include "storage/LevelFile.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "tests/http/ScriptedHttpServer.h"

using namespace std::chrono_literals;
using Reply = mimbo_test::ScriptedHttpServer::Reply;

namespace {

std::string levelText(int n) {
    return LevelFile("bg_" + std::to_string(n), 60 + n, 20, 40, 2, 2, {0, 0, 1, 1}).toProtectedText();
}

// What reached screens, counted outside them so that a screen that has gone can still be checked.
struct Calls {
    int config = 0;
    int level = 0;
    int news = 0;
};

// A screen as the game builds them: it listens to the configuration and the level file source and
// asks for something of its own, each for as long as it lives.
class Screen : public GameConfig::Listener, public MapDataTransferDelegate::Listener {
public:
    Screen(Calls* calls, const std::string& newsUrl) : calls_(calls) {
        config_ = GameConfig::getInstance()->addListener(this);
        maps_ = MapLoader::getInstance()->addListener(this);
        if (newsUrl.empty())
            return;
        news_ = engine::HttpClient::getInstance()->get(
            newsUrl, "news", [this](engine::HttpClient&, const engine::HttpResponse&) { ++calls_->news; });
    }
    void onConfigLoaded(bool) override { ++calls_->config; }
    void onMapPointLoaded(const std::string&) override { ++calls_->level; }

private:
    Calls* calls_;
    engine::Subscription config_;
    engine::Subscription maps_;
    engine::RequestHandle news_;
};

class AnswerLifetimeTest : public ServicesTest {
protected:
    void TearDown() override {
        MapLoader::resetForTests();
        MapManager::resetForTests();
        GameConfig::resetForTests();
        ServicesTest::TearDown();
    }
};

}  // namespace

TEST_F(AnswerLifetimeTest, AScreenThatLeftHearsNothingOfAnswersThatArriveLater) {
    mimbo_test::ScriptedHttpServer server([](const std::string& path) {
        Reply reply;
        reply.delay = 400ms;
        if (path == "/config-android.txt") {
            reply.body = "false#1.0.3#50#50#2#map_#5";
        } else if (path == "/maps/map_1.data") {
            reply.body = levelText(1);
        } else if (path == "/maps/map_2.data") {
            reply.body = levelText(2);
        } else {
            reply.body = "news";
        }
        return reply;
    });
    HostBridge::install(std::make_unique<RecordingHostBridge>("1.0.3"));
    GameConfig::setContentServerUrl(server.baseUrl());

    // The game controller lives on; it hears everything.
    Calls game;
    Screen controller(&game, server.baseUrl() + "controller-news.txt");

    Calls gone;
    auto screen = std::make_unique<Screen>(&gone, server.baseUrl() + "news.txt");
    MapLoader::getInstance()->download();
    ASSERT_TRUE(MapLoader::getInstance()->isDownloading());
    // The configuration's answer is on its way when the screen leaves.
    for (int i = 0; i < 200 && server.requestedPaths().empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.requestedPaths(), std::vector<std::string>{"/config-android.txt"});
    screen.reset();

    ASSERT_TRUE(pumpUntil([&] { return game.level > 0 && game.news > 0; }));
    EXPECT_EQ(game.config, 1);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(MapLoader::getInstance()->numberLevelDownloadeds(), 2);
    EXPECT_EQ(gone.config, 0);
    EXPECT_EQ(gone.level, 0);
    EXPECT_EQ(gone.news, 0);
    // The screen's own request was dropped before it went out.
    for (const auto& path : server.requestedPaths())
        EXPECT_NE(path, "/news.txt");
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(AnswerLifetimeTest, ALoaderThatGoesMidDownloadDropsItsTransfer) {
    mimbo_test::ScriptedHttpServer server([](const std::string& path) {
        Reply reply;
        if (path == "/config-android.txt")
            reply.status = 404;
        else
            reply.delay = 30s;  // only an abort ends it in time
        return reply;
    });
    engine::HttpClient::getInstance()->setTimeout(60s);
    GameConfig::setContentServerUrl(server.baseUrl());
    GameConfig::getInstance()->setNumberOfLevels(3);
    pumpUntil([] { return GameConfig::getInstance()->getIsGotServerConfig(); });
    Calls calls;
    Screen screen(&calls, "");
    MapLoader::getInstance()->download();
    for (int i = 0; i < 200 && server.requestedPaths().size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    // The loader goes with its delegate while the level is on its way: the answer has nowhere to go.
    MapLoader::resetForTests();
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    ASSERT_TRUE(server.waitForFinished(2, 10s));
    EXPECT_EQ(server.abandonedPaths(), std::vector<std::string>{"/maps/map_1.data"});
    engine::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(calls.level, 0);
}
