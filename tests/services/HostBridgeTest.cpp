/*
 * Tests the desktop host bridge, which writes analytics as lines of JSON and opens the store page
 * through an external program. Analytics calls go through the helper singleton or straight to a
 * bridge, and the file is read back and parsed. For the store page, small shell scripts take the
 * place of the opener and leave their arguments in a file, which the tests poll for because
 * goRateApp() does not wait. Failures show only in the captured log. The process checks rely on
 * Linux's /proc and on POSIX waitpid().
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>

#include "BuildSettings.h"
#include "ServicesTestEnv.h"
#include "services/DesktopHostBridge.h"
#include "services/GoogleAnalyticsHelper.h"

using com::noxa::plugin::GoogleAnalyticsHelper;
namespace fs = std::filesystem;

namespace {

using HostBridgeTest = ServicesTest;

// A file that cannot be opened gives no lines, so a missing one shows up in the caller's
// comparison.
std::vector<std::string> readLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

rapidjson::Document parse(const std::string& line) {
    rapidjson::Document doc;
    doc.Parse(line.c_str(), line.size());
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros work only in functions that return
    // void.
    EXPECT_FALSE(doc.HasParseError()) << line;
    EXPECT_TRUE(doc.IsObject()) << line;
    return doc;
}

// A stand-in for the desktop's opener: writes its arguments, one a line, beside itself.
fs::path writeOpener(const mimbo_test::TempDir& dir) {
    const fs::path script = dir.path() / "opener.sh";
    // The arguments go to a temporary name that is then renamed, so whoever sees the .args file
    // sees all of it. printf repeats its format for each argument, so an address split in two
    // would give two lines.
    dir.write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

}  // namespace

TEST_F(HostBridgeTest, AnalyticsGoThroughTheInstalledBridgeAsOneJsonLineEach) {
    // The default bridge is the desktop's, writing to the writable directory.
    auto* analytics = GoogleAnalyticsHelper::getInstance();
    EXPECT_EQ(analytics->getAppName(), "My App");
    EXPECT_EQ(analytics->getAppVersion(), "1.0");
    EXPECT_EQ(analytics->getTrackingId(), "");
    analytics->sendScreenView("Lobby Layer");
    // This is 2^53 + 1, which a double cannot hold: passing through one would turn the final 3
    // into a 2. INT64_MIN below covers the lower end of the range.
    analytics->sendEvent("Game Event", "Victorious 12", "button click", 9007199254740993LL);
    analytics->sendEvent("Game Event", "Play", "button click", INT64_MIN);
    // Texts that would break a line or the JSON stay inside their string.
    analytics->sendScreenView("a \"quoted\"\nline\\ \xC3\xBC");

    const auto lines = readLines(writable.path() / DesktopHostBridge::kAnalyticsFileName);
    // ASSERT, since the lines are indexed below. Four calls giving four lines also proves that the
    // line break in the last name was escaped.
    ASSERT_EQ(lines.size(), 4u);
    auto view = parse(lines[0]);
    EXPECT_STREQ(view["type"].GetString(), "screenview");
    EXPECT_STREQ(view["name"].GetString(), "Lobby Layer");
    EXPECT_TRUE(view["time"].IsInt64());
    auto won = parse(lines[1]);
    EXPECT_STREQ(won["type"].GetString(), "event");
    EXPECT_STREQ(won["category"].GetString(), "Game Event");
    EXPECT_STREQ(won["action"].GetString(), "Victorious 12");
    EXPECT_STREQ(won["label"].GetString(), "button click");
    EXPECT_EQ(won["value"].GetInt64(), 9007199254740993LL);
    EXPECT_EQ(parse(lines[2])["value"].GetInt64(), INT64_MIN);
    EXPECT_STREQ(parse(lines[3])["name"].GetString(), "a \"quoted\"\nline\\ \xC3\xBC");

    // The host carries its own analytics configuration: nothing of it is sent.
    analytics->setTrackingId("UA-1");
    analytics->init();
    EXPECT_EQ(readLines(writable.path() / DesktopHostBridge::kAnalyticsFileName).size(), 4u);
}

// Each of the two sends logs its own failure, hence the count of 2, and the missing directory is
// not created for them.
TEST_F(HostBridgeTest, AnUnwritableAnalyticsFileIsLoggedAndNothingElseHappens) {
    DesktopHostBridge bridge((writable.path() / "no-such-dir" / "a.jsonl").string());
    bridge.sendScreenView("Lobby Layer");
    bridge.sendEvent("Game Event", "Play", "button click", 0);
    EXPECT_EQ(
        log.count("cannot open analytics file " + (writable.path() / "no-such-dir" / "a.jsonl").string() +
                  ": No such file or directory"),
        2u);
}

TEST_F(HostBridgeTest, DesktopVersionIsTheBuildsAndRateOpensTheStorePage) {
    EXPECT_EQ(DesktopHostBridge().getGameVersion(), std::optional<std::string>(build::kVersion));

    const fs::path opener = writeOpener(writable);
    const fs::path args = opener.string() + ".args";
    struct Case {
        std::string storeUrl;  // "" = the build's
        // Empty means that storeUrl itself must arrive unchanged.
        std::string expected;
    };
    // A shell would act on the '&' and the "$(...)" in the second address and create a file called
    // "pwned".
    for (const Case& c :
         {Case{"", build::kStoreUrl}, Case{"https://example.org/app?id=1&x=$(touch pwned)", ""}}) {
        const std::string expected = c.expected.empty() ? c.storeUrl : c.expected;
        SCOPED_TRACE(expected);
        // Without this the wait below would end at once on the arguments of the case before.
        fs::remove(args);
        DesktopHostBridge(writable.str() + "a.jsonl", c.storeUrl, opener.string()).goRateApp();
        // Waits up to 5 seconds (500 times 10 ms) for the opener, which runs on its own.
        for (int i = 0; i < 500 && !fs::exists(args); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // One argument, the address as it stands: no shell reads it.
        EXPECT_EQ(readLines(args), std::vector<std::string>{expected});
    }
    // A relative path, so it looks in the working directory of the test.
    EXPECT_FALSE(fs::exists("pwned"));

    DesktopHostBridge(writable.str() + "a.jsonl", "", (writable.path() / "missing-opener").string())
        .goRateApp();
    // Read right after the call with no waiting, so goRateApp() has to know by the time it returns
    // that the program could not be started.
    EXPECT_TRUE(
        log.contains("cannot open the store page with " + (writable.path() / "missing-opener").string()));
}

TEST_F(HostBridgeTest, TheOpenerRunsOnItsOwnWithNoThreadOrChildLeftToReapIt) {
    // An opener that takes its time, as a browser does.
    const fs::path script = writable.path() / "slow-opener.sh";
    // The one-second sleep keeps the opener alive while the thread and child checks below run.
    writable.write("slow-opener.sh",
                   "#!/bin/sh\nsleep 1\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
    fs::permissions(script, fs::perms::owner_all);
    auto threads = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Threads:", 0) == 0)
                return std::stoi(line.substr(8));
        }
        return -1;
    };
    const int before = threads();
    DesktopHostBridge(writable.str() + "a.jsonl", "https://example.org/app", script.string()).goRateApp();
    // While the opener still runs, nothing of ours waits for it.
    EXPECT_EQ(threads(), before);
    errno = 0;
    // With WNOHANG a child that is still running would give 0, and one that has ended would give
    // its process id. Only -1 with ECHILD means that this process has no child at all; errno is
    // cleared first so that the value is from this call.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    const fs::path args = script.string() + ".args";
    // Waiting also keeps the writable directory in place until the script has written its file
    // there.
    for (int i = 0; i < 500 && !fs::exists(args); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readLines(args), std::vector<std::string>{"https://example.org/app"});
}
