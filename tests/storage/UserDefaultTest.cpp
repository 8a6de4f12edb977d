#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/system/LogCapture.h"
#include "engine/system/UserDefault.h"
#include "tests/storage/TestDir.h"

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {
// Waits (bounded) until the file holds text; the writer runs on its own thread.
bool fileEventuallyContains(const std::string& path, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
        if (TestDir::readText(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string blobFor(int i) {
    return std::string(static_cast<size_t>(1000 + i % 500), static_cast<char>('a' + i % 26));
}
}  // namespace

TEST(UserDefault, ValuesSurviveANewLifeAndKeepSpecialCharacters) {
    TestDir dir;
    auto* store = UserDefault::getInstance();
    EXPECT_EQ(store->getFilePath(), dir.file("writable/settings.txt"));
    const std::string tricky = "tab\there\nnew line \\ back\r";
    store->setStringForKey("map-version", tricky);
    store->setStringForKey("key\twith\ttabs", "v");
    store->setIntegerForKey("hints", -3);
    store->setBoolForKey("first-login", true);
    store->setDoubleForKey("d", 0.1);
    store->setFloatForKey("f", 1.5f);
    store->setStringForKey("gone", "x");
    store->deleteValueForKey("gone");
    UserDefault::resetForTests();

    store = UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("map-version"), tricky);
    EXPECT_EQ(store->getStringForKey("key\twith\ttabs"), "v");
    EXPECT_EQ(store->getIntegerForKey("hints"), -3);
    EXPECT_TRUE(store->getBoolForKey("first-login"));
    EXPECT_EQ(store->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(store->getFloatForKey("f"), 1.5f);
    EXPECT_FALSE(store->hasKey("gone"));
    // A value of another type reads as the default.
    EXPECT_EQ(store->getIntegerForKey("map-version", 9), 9);
    EXPECT_TRUE(store->getBoolForKey("map-version", true));
}

// Setters never wait for the disk: the background writer brings the change to the file on its own.
TEST(UserDefault, WriterFlushesWithoutBeingAsked) {
    TestDir dir;
    auto* store = UserDefault::getInstance();
    for (int i = 0; i <= 100; ++i)
        store->setIntegerForKey("game-time", i);
    EXPECT_TRUE(fileEventuallyContains(store->getFilePath(), "game-time\t100\n"));
    store->setStringForKey("after", "flush");
    EXPECT_TRUE(store->flush());
    EXPECT_NE(TestDir::readText(store->getFilePath()).find("after\tflush"), std::string::npos);
}

TEST(UserDefault, DamagedFileIsMovedAsideAndDefaultsUsed) {
    TestDir dir;
    const std::string path = dir.file("writable/settings.txt");
    const std::string damaged[] = {
        "mimbo-settings 1\nhints\t2\n",            // cut short: no end line
        "mimbo-settings 1\nhints\t2\nend 2\n",     // count does not match
        "garbage\x01\x02",                         // not this file at all
        "mimbo-settings 1\nhints\t2\\q\nend 1\n",  // bad escape
        "",                                        // empty
        // whole, but past the size cap
        UserDefault::formatText({{"hints", "2"}, {"pad", std::string(UserDefault::kMaxFileSize, 'x')}}),
    };
    int n = 0;
    for (const auto& text : damaged) {
        ++n;
        TestDir::writeText(path, text);
        engine::LogCapture log;
        auto* store = UserDefault::getInstance();
        EXPECT_EQ(store->getIntegerForKey("hints", 3), 3) << text;
        EXPECT_EQ(log.lines().size(), 1u) << text;
        EXPECT_TRUE(log.contains("is damaged")) << text;
        const std::string aside = path + ".damaged-" + std::to_string(n);
        EXPECT_TRUE(fs::exists(aside)) << aside;
        EXPECT_EQ(TestDir::readText(aside), text);
        // Going on works: the next write makes a good file again.
        store->setIntegerForKey("hints", 1);
        EXPECT_TRUE(store->flush());
        UserDefault::resetForTests();
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("hints", 3), 1);
        UserDefault::resetForTests();
        fs::remove(path);
    }
}

// A process that ends normally right after a change (well within the write delay) still leaves it
// in the file: the store writes pending changes at exit.
TEST(UserDefault, ExitWritesPendingChanges) {
    TestDir dir;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault::getInstance()->setIntegerForKey("game-time", 41);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("game-time", -1), 41);
}

// A child process writes in a loop and is killed with SIGKILL at some moment; the file it leaves
// reads back whole, holding a state the child had stored.
TEST(UserDefault, KilledWriterLeavesAWholeFile) {
    TestDir dir;
    for (int round = 0; round < 6; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto* store = UserDefault::getInstance();
            for (int i = 0;; ++i) {
                store->setIntegerForKey("counter", i);
                store->setStringForKey("blob", blobFor(i));
                if (i % 3 == 0)
                    store->flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + 37 * round));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        engine::LogCapture log;
        auto* store = UserDefault::getInstance();
        EXPECT_FALSE(log.contains("damaged")) << "round " << round;
        ASSERT_TRUE(store->hasKey("counter")) << "round " << round;
        const int counter = store->getIntegerForKey("counter", -1);
        // counter and blob are written together, so they belong to one state (the blob of
        // counter or of counter + 1 when the kill came between the two setters).
        const std::string blob = store->getStringForKey("blob");
        EXPECT_TRUE(blob == blobFor(counter) || blob == blobFor(counter - 1) || blob == blobFor(counter + 1))
            << "round " << round << " counter " << counter;
        UserDefault::resetForTests();
    }
}
