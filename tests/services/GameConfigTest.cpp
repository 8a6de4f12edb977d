/*
 * Checks how the game's configuration text is fetched, split at '#', judged and applied, and what
 * is left when any of that goes wrong. Most tests write texts into a temporary site, serve it from
 * a local HTTP server and call start(), which rebuilds the GameConfig singleton against that
 * address and waits for the answer. The shared listener then holds what was reported, while the
 * getters, the stored settings and the captured log show what the answer did. GameConfig,
 * UserDefault and the writable path outlive a single case, so tests that depend on a clean state
 * reset them in a fixed order. The last two tests call static functions and fetch nothing.
 */
#include <gtest/gtest.h>

#include <random>

#include "ServicesTestEnv.h"
#include "storage/DBHelper.h"
#include "storage/GameConfig.h"

namespace {

class ConfigListener : public GameConfig::Listener {
public:
    void onConfigLoaded(bool changed) override {
        calls.push_back(changed);
        // Read inside the callback because the order can be seen only here: once start() has
        // finished waiting, the flag is true in either order.
        flagWhenCalled = GameConfig::getInstance()->getIsGotServerConfig();
    }
    std::vector<bool> calls;
    // Starts as true so that a listener that was never called fails the EXPECT_FALSE in start()
    // instead of passing by default.
    bool flagWhenCalled = true;
};

class GameConfigTest : public ServicesTest {
protected:
    void TearDown() override {
        // The singleton goes first, before the base fixture takes down its own part, and the next
        // test builds a new one.
        GameConfig::resetForTests();
        ServicesTest::TearDown();
    }

    // One start of the game against base URL: builds the configuration and waits for its answer.
    GameConfig* start(const std::string& baseUrl, std::optional<std::string> version = "1.0.3") {
        // The bridge is in place before the configuration is built, because the review state
        // depends on the game version. With std::nullopt the host knows no version, which the
        // configuration shows as "Unknown".
        HostBridge::install(std::make_unique<RecordingHostBridge>(version));
        GameConfig::resetForTests();
        // No separate load call follows, so the address has to be set before getInstance() builds
        // the new configuration.
        GameConfig::setContentServerUrl(baseUrl);
        listener = ConfigListener();
        GameConfig* config = GameConfig::getInstance();
        // The answer must not be in yet: it is taken while pumpUntil() runs, which leaves time to
        // register the listener below.
        EXPECT_FALSE(config->getIsGotServerConfig());
        // The registration lasts only as long as this local, so it ends when start() returns. A
        // test that wants to hear more has to register the listener again.
        engine::Subscription registered = config->addListener(&listener);
        // Waiting for the flag is enough to have the callback too, since the flag rises after the
        // listener was told.
        EXPECT_TRUE(pumpUntil([config] { return config->getIsGotServerConfig(); }))
            << "no answer from " << baseUrl;
        EXPECT_EQ(listener.calls.size(), 1u);
        EXPECT_FALSE(listener.flagWhenCalled) << "the flag rises after the listener was told";
        return config;
    }

    // Besides the default values this demands exactly one report, and that it said "no change". It
    // therefore has to follow a start() whose listener has not been used again.
    void expectDefaults(GameConfig* config, int levels = 48) {
        EXPECT_FALSE(config->getIsInReview());
        EXPECT_EQ(config->getChartboostInterstitialPercent(), 50);
        EXPECT_EQ(config->getAdmobInterstitialPercent(), 50);
        EXPECT_EQ(config->getNumberOfLevels(), levels);
        EXPECT_EQ(config->getLevelPrefix(), "map_");
        EXPECT_EQ(config->getReviewVersion(), "");
        EXPECT_EQ(config->getMapVersion(), "0.0");
        EXPECT_EQ(listener.calls, std::vector<bool>{false});
    }

    ConfigListener listener;
};

// One server text with the state it meets (game version, stored level-set version) and everything
// expected afterwards.
struct TextCase {
    const char* name;
    std::string body;
    std::string version;
    std::string storedMapVersion;  // "" = key absent
    bool review;
    int chartboost;
    int admob;
    int levels;
    std::string prefix;
    std::string reviewVersion;
    // What the listener must be told: true when the text has a seventh field that differs from the
    // stored level-set version. With "2" stored, a text ending in "#2" gives false; with nothing
    // stored it gives true.
    bool changed;
    // "0.0" is what the getter gives while no level-set version is stored.
    std::string mapVersionAfter;
};

}  // namespace

TEST_F(GameConfigTest, ServerTextsSetTheFieldsTheyHave) {
    // The fields in order are review flag, review version, Chartboost percentage, AdMob
    // percentage, number of levels, level prefix and level-set version. The game is in review only
    // if the first is exactly "true" and the second equals its own version, so 1.0.3 is in review
    // with this text and 1.0.4 is not.
    const std::string full = "true#1.0.3#40#60#96#map_#2";
    // A text sets only the fields it has: "false#x#10" gives review version "x" and 10 percent,
    // while 50, 48 and "map_" stay. Percentages are read leniently, so " +42abc" counts as 42 and
    // values too large stop at the limits of int. The level count allows blanks around it, as in
    // "\t12 ", but no other text. An empty seventh field is still a field and replaces the stored
    // version with "".
    const std::vector<TextCase> cases = {
        {"in review", full, "1.0.3", "", true, 40, 60, 96, "map_", "1.0.3", true, "2"},
        {"other version", full, "1.0.4", "", false, 40, 60, 96, "map_", "1.0.3", true, "2"},
        {"next start", full, "1.0.3", "2", true, 40, 60, 96, "map_", "1.0.3", false, "2"},
        {"review needs exact true", "True#1.0.3#40#60#96#map_#2", "1.0.3", "", false, 40, 60, 96, "map_",
         "1.0.3", true, "2"},
        {"short text", "false#x#10", "1.0.3", "", false, 10, 50, 48, "map_", "x", false, "0.0"},
        {"one field", "true", "1.0.3", "", false, 50, 50, 48, "map_", "", false, "0.0"},
        {"empty body", "", "1.0.3", "", false, 50, 50, 48, "map_", "", false, "0.0"},
        {"line break is part of the version", full + "\n", "1.0.3", "", true, 40, 60, 96, "map_", "1.0.3",
         true, "2\n"},
        {"same body with line break next start", full + "\n", "1.0.3", "2\n", true, 40, 60, 96, "map_",
         "1.0.3", false, "2\n"},
        {"numbers: blanks, signs, junk", "false#x# +42abc#-7#\t12 #lv_#v3", "1.0.3", "v3", false, 42, -7, 12,
         "lv_", "x", false, "v3"},
        {"count as the last field with a line break", "false#x#1#2#30\r\n", "1.0.3", "", false, 1, 2, 30,
         "map_", "x", false, "0.0"},
        {"text beyond ASCII", "false#v\xC3\xA9#1#2#3#p#\xE2\x9C\x93 2", "1.0.3", "", false, 1, 2, 3, "p",
         "v\xC3\xA9", true, "\xE2\x9C\x93 2"},
        {"huge percentage saturates", "false#x#99999999999999999999#-99999999999999999999#5#p#1", "1.0.3", "",
         false, 2147483647, -2147483648, 5, "p", "x", true, "1"},
        {"trailing separator", "false#x#1#2#3#lv-2#", "1.0.3", "", false, 1, 2, 3, "lv-2", "x", true, ""},
    };
    mimbo_test::TempDir site;
    // The file name is fixed, so each case gets a folder of its own and is chosen by the base URL.
    for (size_t i = 0; i < cases.size(); ++i)
        site.write("c" + std::to_string(i) + "/config-android.txt", cases[i].body);
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path());

    for (size_t i = 0; i < cases.size(); ++i) {
        const TextCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // A new installation per case, with the stored level-set version of the case.
        mimbo_test::TempDir dir;
        engine::FileUtils::getInstance()->setWritablePath(dir.str());
        // Dropped after the path has changed, so that the settings are next read from this case's
        // empty directory and not carried over from the case before.
        engine::UserDefault::resetForTests();
        // Has to be stored before start(), since the answer is compared with it. An empty value
        // leaves the key out, which is not the same as storing "".
        if (!c.storedMapVersion.empty())
            DBHelper::saveString("map-version", c.storedMapVersion);

        GameConfig* config = start(server->baseUrl() + "c" + std::to_string(i) + "/", c.version);
        EXPECT_EQ(config->getIsInReview(), c.review);
        EXPECT_EQ(config->getChartboostInterstitialPercent(), c.chartboost);
        EXPECT_EQ(config->getAdmobInterstitialPercent(), c.admob);
        EXPECT_EQ(config->getNumberOfLevels(), c.levels);
        EXPECT_EQ(config->getLevelPrefix(), c.prefix);
        EXPECT_EQ(config->getReviewVersion(), c.reviewVersion);
        EXPECT_EQ(listener.calls, std::vector<bool>{c.changed});
        EXPECT_EQ(config->getMapVersion(), c.mapVersionAfter);
        // The default "0.0" must not be written to the store. "short text" has no seventh field
        // and nothing stored, so the key is still absent; "next start" had "2" stored and keeps
        // it.
        EXPECT_EQ(DBHelper::getString("map-version", "absent"),
                  c.mapVersionAfter == "0.0" && c.storedMapVersion.empty() ? "absent" : c.mapVersionAfter);
        // The server's number of levels lives in memory only.
        EXPECT_EQ(DBHelper::getInt("number-of-levels", -1), -1);
        // Done while the case's directory still exists; it is removed at the end of this pass.
        engine::UserDefault::resetForTests();
    }
}

// Covers both edges of each limit: a prefix of 32 characters is taken and one of 33 refused, and
// the level counts 1 and 999 are both taken. A refused prefix is logged with its control
// characters escaped, so a line feed shows as \x0A.
TEST_F(GameConfigTest, UnsafePrefixesAndLevelCountsAreRefusedWithALogLine) {
    struct Case {
        std::string body;
        std::string prefix;
        int levels;
        const char* logged;  // nullptr: nothing refused
    };
    // A refused prefix keeps the old one; the rest of the text still counts.
    const std::vector<Case> cases = {
        {"f#v#1#1#12#../../etc/x#2", "map_", 12, "level prefix from the server refused"},
        {"f#v#1#1#12#/tmp/abs_#2", "map_", 12, "level prefix from the server refused"},
        {"f#v#1#1#12#lv_\n", "map_", 12,
         "level prefix from the server refused (letters, digits, '_' and '-' only, at most 32): "
         "\"lv_\\x0A\""},
        {"f#v#1#1#12#" + std::string(33, 'a') + "#2", "map_", 12, "level prefix from the server refused"},
        {"f#v#1#1#12#" + std::string(32, 'a') + "#2", std::string(32, 'a'), 12, nullptr},
        {"f#v#1#1#12#Lv-9_x#2", "Lv-9_x", 12, nullptr},
        {"f#v#1#1#999#map_#2", "map_", 999, nullptr},
        {"f#v#1#1#1#map_#2", "map_", 1, nullptr},
    };
    mimbo_test::TempDir site;
    for (size_t i = 0; i < cases.size(); ++i)
        site.write("c" + std::to_string(i) + "/config-android.txt", cases[i].body);
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].body);
        // Emptied for each case, so that a refusal logged earlier can neither satisfy nor spoil
        // the checks below.
        log.clear();
        // These cases share one set of stored settings, so the level-set version "2" from the
        // first is still there for the next. The listener's "changed" value would depend on the
        // order of the cases and is not compared here.
        GameConfig* config = start(server->baseUrl() + "c" + std::to_string(i) + "/");
        EXPECT_EQ(config->getLevelPrefix(), cases[i].prefix);
        EXPECT_EQ(config->getNumberOfLevels(), cases[i].levels);
        if (cases[i].logged) {
            EXPECT_TRUE(log.contains(cases[i].logged));
        } else {
            // The bare word also catches a refusal of the whole text, not just that of the prefix.
            EXPECT_FALSE(log.contains("refused"));
        }
    }
    // Control characters of a refused prefix are not written raw into the log.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// Unlike a bad prefix, a bad level count or unprintable text rejects the answer as a whole. In
// "f#v#1#1#0#map_#2" two valid percentages of 1 come before the bad count, so expectDefaults(),
// which wants 50, would notice a text applied field by field.
TEST_F(GameConfigTest, AnAnswerThatIsNoConfigurationIsAFailedLoadThatChangesNothing) {
    struct Case {
        const char* name;
        std::string body;
        // A part of the expected log text, not the whole line.
        const char* reason;
    };
    // Byte positions in the messages count from 0: in "f#v#1#1#12#map_#2\x01" the control
    // character is byte 17 of 18. A count that is present but empty is refused, although a text
    // that ends before the count is accepted. The NUL case passes its length of 19, because a
    // plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"no levels", "f#v#1#1#0#map_#2", "the number of levels is not a whole number from 1 to 999: \"0\""},
        {"negative count", "f#v#1#1#-5#map_#2", "from 1 to 999: \"-5\""},
        {"count beyond the cap", "f#v#1#1#1000#map_#2", "\"1000\""},
        {"huge count", "f#v#1#1#99999999999#map_#2", "\"99999999999\""},
        {"empty count", "#####", "\"\""},
        {"seven empty fields", "######", "\"\""},
        {"count with words", "f#v#1#1#12 levels#map_#2", "\"12 levels\""},
        {"count in hex", "f#v#1#1#0x30#map_#2", "\"0x30\""},
        {"count with a fraction", "f#v#1#1#12.5#map_#2", "\"12.5\""},
        {"control character in the version", "f#v#1#1#12#map_#2\x01", "not printable text (byte 17 of 18)"},
        {"NUL in the version", std::string("f#v#1#1#12#map_#2\0x", 19), "not printable text"},
        {"line break inside the text", "f#v#1#1#12#map_#2\nmore", "not printable text"},
        {"bytes that are not UTF-8", "f#v#1#1#12#map_#\xFF\xFE", "not printable text (byte 16 of 18)"},
        {"overlong UTF-8", "f#v#1#1#12#map_#\xC0\xAF", "not printable text"},
        {"cut UTF-8 sequence", "f#v#1#1#12#map_#2\xE2\x9C", "not printable text"},
        {"binary review version", "f#\x1B[31m#1", "not printable text (byte 2 of 9)"},
    };
    mimbo_test::TempDir site;
    for (size_t i = 0; i < cases.size(); ++i)
        site.write("c" + std::to_string(i) + "/config-android.txt", cases[i].body);
    // And answers of random bytes, with enough separators to reach every field.
    std::mt19937 random(20261223);
    // The generator has a fixed seed, so every run serves the same bytes and a failure can be
    // repeated.
    const size_t randomCases = 12;
    for (size_t i = 0; i < randomCases; ++i) {
        std::string bytes(211, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        // Even cases get no separators beyond those that turn up by chance. Odd ones get six, at
        // 10, 40, 70, 100, 130 and 160, which makes at least seven fields within the 211 bytes.
        for (size_t k = 0; k < 6 * (i % 2); ++k)
            bytes[10 + 30 * k] = '#';
        site.write("r" + std::to_string(i) + "/config-android.txt", bytes);
    }
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path());

    // Runs one start on a new installation against one folder and expects a refusal that leaves no
    // trace in the settings. A null reason skips the check of the message, for random bytes whose
    // exact complaint is not fixed here.
    auto check = [&](const std::string& folder, const char* reason) {
        log.clear();
        mimbo_test::TempDir dir;
        engine::FileUtils::getInstance()->setWritablePath(dir.str());
        engine::UserDefault::resetForTests();
        GameConfig* config = start(server->baseUrl() + folder + "/");
        expectDefaults(config);
        // The flag says that loading is over, not that it succeeded; a refused text raises it as
        // well.
        EXPECT_TRUE(config->getIsGotServerConfig());
        EXPECT_EQ(config->getLevelPrefix(), "map_");
        // No setting was written.
        EXPECT_EQ(DBHelper::getString("map-version", "absent"), "absent");
        // -1 cannot be mistaken for a stored level count, so it shows that the key is absent.
        EXPECT_EQ(DBHelper::getInt("number-of-levels", -1), -1);
        EXPECT_EQ(log.count("Load config response failed"), 1u);
        EXPECT_EQ(log.levelOf("Load config response failed"), engine::Log::Level::Warning);
        EXPECT_TRUE(log.contains("error buffer: configuration text refused: ")) << folder;
        if (reason) {
            EXPECT_TRUE(log.contains(reason)) << reason;
        }
        for (const auto& line : log.lines())
            EXPECT_EQ(line.find('\x01'), std::string::npos) << "raw server bytes in the log";
        engine::UserDefault::resetForTests();
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        check("c" + std::to_string(i), cases[i].reason);
    }
    for (size_t i = 0; i < randomCases; ++i) {
        SCOPED_TRACE("random bytes " + std::to_string(i));
        check("r" + std::to_string(i), nullptr);
    }
}

TEST_F(GameConfigTest, AnswerIsLoggedAndTheStoredLevelCountIsTheDefault) {
    // Stored before start() builds the configuration. The text served has only three fields and no
    // level count, so the 30 is still in force after the answer.
    DBHelper::saveInt("number-of-levels", 30);
    mimbo_test::TempDir site;
    site.write("config-android.txt", "false#x#10");
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path());
    GameConfig* config = start(server->baseUrl(), std::nullopt);
    EXPECT_EQ(config->getCurrentGameVersion(), "Unknown");
    EXPECT_EQ(config->getNumberOfLevels(), 30);
    EXPECT_TRUE(log.contains("CONFIG_URL = " + server->baseUrl() + "config-android.txt"));
    EXPECT_EQ(log.count("SFS_CONFIG completed!"), 1u);
    EXPECT_EQ(log.count("game version = Unknown"), 1u);
    // The setter writes through to the store, unlike a count that comes from the server.
    config->setNumberOfLevels(40);
    EXPECT_EQ(DBHelper::getInt("number-of-levels", -1), 40);
}

TEST_F(GameConfigTest, FailuresReportNoChangeAndKeepEveryDefault) {
    mimbo_test::TempDir site;  // no config file: 404
    auto server = mimbo_test::TestHttpServer::serveDirectory(site.path());
    auto silent = mimbo_test::TestHttpServer::silent();
    // Four ways to get no text: an error status, a port where nobody listens, a server that stays
    // silent and no address at all. They share one set of settings, so a failure that stored
    // something would show up in the defaults of the next case.
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"404", server->baseUrl()},
        {"no server", "http://127.0.0.1:" + std::to_string(mimbo_test::TestHttpServer::unusedPort()) + "/"},
        {"never answers", silent->baseUrl()},
        {"no server configured", ""},
    };
    for (const auto& [name, url] : failures) {
        SCOPED_TRACE(name);
        log.clear();
        // Taken before start(), so the limit covers building the configuration as well as waiting
        // for it.
        const auto began = std::chrono::steady_clock::now();
        GameConfig* config = start(url);
        // The loading screen is never left waiting: the client's timeout ends the fetch.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(8));
        expectDefaults(config);
        EXPECT_TRUE(config->getIsGotServerConfig());
        EXPECT_EQ(log.count("Load config response failed"), 1u);
        EXPECT_TRUE(log.contains("error buffer: "));
        // Without a server the failure is expected: the terminal stays quiet.
        const auto expected = url.empty() ? engine::Log::Level::Info : engine::Log::Level::Warning;
        EXPECT_EQ(log.levelOf("Load config response failed"), expected);
        EXPECT_EQ(log.levelOf("error buffer: "), expected);
    }
}

// A server that accepts and never answers holds the start for the configuration's own short budget,
// not for the client's long timeouts (which level downloads keep): the start goes on as without a
// network.
TEST_F(GameConfigTest, ASilentServerHoldsTheStartOnlyForTheConfigurationsBudget) {
    auto* http = engine::HttpClient::getInstance();
    // Both limits are far above the 10 seconds that start() waits, so the test can pass only if
    // the configuration's request ends by a shorter limit of its own.
    http->setConnectTimeout(std::chrono::seconds(60));
    http->setTimeout(std::chrono::seconds(60));
    auto silent = mimbo_test::TestHttpServer::silent();
    GameConfig* config = start(silent->baseUrl());  // waits 10 s at most
    EXPECT_TRUE(config->getIsGotServerConfig());
    expectDefaults(config);
    EXPECT_TRUE(log.contains("timed out after")) << "the budget ended it";
    // The short budget must not be made by changing the shared client's timeout, which other
    // requests use.
    EXPECT_EQ(http->getTimeout(), std::chrono::seconds(60));
}

TEST_F(GameConfigTest, NullResponseIsAFailure) {
    // Lets the ordinary load run to its end first, so that the only report counted below comes
    // from the direct call.
    GameConfig* config = start("");
    // Removes the "false" that start() left behind; otherwise two entries would be compared with
    // one.
    listener = ConfigListener();
    engine::Subscription registered = config->addListener(&listener);
    log.clear();
    // Calls the completion handler directly with neither client nor response. It has to report
    // failure under a log line of its own and must not read the response.
    config->onHttpRequestCompleted(nullptr, nullptr);
    EXPECT_EQ(log.count("Load config failed!"), 1u);
    EXPECT_EQ(listener.calls, std::vector<bool>{false});
}

// A text with n separators always has n + 1 fields: "a#b#" gives three and "#####" six, all empty.
// That is how a trailing '#' counts as an empty level-set version, while a text without it leaves
// the stored one alone.
TEST(GameConfigText, SplitKeepsEmptyFields) {
    using V = std::vector<std::string>;
    EXPECT_EQ(GameConfig::split("a#b#", '#'), (V{"a", "b", ""}));
    EXPECT_EQ(GameConfig::split("", '#'), (V{""}));
    EXPECT_EQ(GameConfig::split("#####", '#'), V(6, ""));
    EXPECT_EQ(GameConfig::split("x\n", '#'), (V{"x\n"}));
}

// The slash is added only where it is missing, so that the file name can simply be appended. A
// refused scheme clears the address instead of keeping the one before: the file address is set
// first, and after the ftp one both getters give "".
TEST(GameConfigText, ContentServerAddressIsCheckedAndEndsWithASlash) {
    GameConfig::setContentServerUrl("http://127.0.0.1:8000/content");
    EXPECT_EQ(GameConfig::getContentServerUrl(), "http://127.0.0.1:8000/content/");
    EXPECT_EQ(GameConfig::getConfigUrl(), "http://127.0.0.1:8000/content/config-android.txt");
    GameConfig::setContentServerUrl("file:///srv/levels/");
    EXPECT_EQ(GameConfig::getContentServerUrl(), "file:///srv/levels/");
    GameConfig::setContentServerUrl("ftp://example.org/");
    EXPECT_EQ(GameConfig::getContentServerUrl(), "");
    EXPECT_EQ(GameConfig::getConfigUrl(), "");
}
