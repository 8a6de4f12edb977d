/*
 * Checks how the command line becomes an AppOptions: one test feeds accepted options and reads
 * back the fields, the other feeds refused ones and reads the error text. Both go through the
 * local parse helper, which supplies the program name, so the tests list options alone. Each parse
 * fills a fresh AppOptions, so no value carries over from an earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

using app::AppOptions;
using app::CommandLine;

namespace {

// The list is taken by value because the program name is inserted at its front, where argv[0]
// belongs; the caller's list stays as it was.
bool parse(std::vector<const char*> args, AppOptions& o, std::string& error) {
    args.insert(args.begin(), "mimbo");
    return CommandLine::parse(int(args.size()), args.data(), o, error);
}

TEST(CommandLineTest, ReadsEveryOption) {
    AppOptions o;
    std::string error;
    // Values come in both spellings, after an equals sign (--window-scale=0.5) and as the next
    // argument (--frames 12).
    ASSERT_TRUE(parse({"--frame",
                       "iphone5",
                       "--window-scale=0.5",
                       "--writable-dir",
                       "/tmp/w",
                       "--assets",
                       "/tmp/a",
                       "--server-url",
                       "http://127.0.0.1:8000/",
                       "--headless",
                       "--frames",
                       "12",
                       "--seconds",
                       "2.5",
                       "--screenshot",
                       "s.png",
                       "--autoplay",
                       "2",
                       "--screenshots",
                       "shots",
                       "--quit-when-interactive",
                       "--frame-stats",
                       "--verbose",
                       "--picture-cache",
                       "/tmp/p",
                       "--no-picture-cache"},
                      o, error))
        << error;
    EXPECT_EQ(o.framePixels, engine::Size(640, 1136));
    EXPECT_EQ(o.frameName, "iphone5");
    EXPECT_FLOAT_EQ(o.windowScale, 0.5f);
    EXPECT_EQ(o.writableDir, "/tmp/w");
    EXPECT_EQ(o.assetDir, "/tmp/a");
    EXPECT_EQ(o.serverUrl, "http://127.0.0.1:8000/");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.autoplay, 2);
    EXPECT_EQ(o.screenshotsDir, "shots");
    EXPECT_TRUE(o.quitWhenInteractive);
    EXPECT_TRUE(o.frameStats);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.pictureCacheDir, "/tmp/p");
    EXPECT_TRUE(o.noPictureCache);

    // A second, untouched AppOptions shows the defaults. The 0 of autoplay and of windowScale is
    // refused when typed, as the next test shows, so it can only mean that the option was absent.
    AppOptions plain;
    ASSERT_TRUE(parse({"--frame", "1080x1920"}, plain, error));
    EXPECT_EQ(plain.framePixels, engine::Size(1080, 1920));
    EXPECT_FALSE(plain.headless);
    EXPECT_EQ(plain.frames, -1);
    EXPECT_EQ(plain.autoplay, 0);
    EXPECT_FLOAT_EQ(plain.windowScale, 0.f);  // fit the display
}

TEST(CommandLineTest, RejectsBadValuesWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    };
    // Several values start out valid: 12abc and 100x200x3 would pass if reading stopped at the
    // first odd character. A nan is neither above nor below zero, so a plain test for negative
    // numbers would let it through.
    std::vector<Case> cases = {
        {{"--frame", "nokia3310"}, "unknown frame"},
        {{"--frame", "0x100"}, "unknown frame"},
        {{"--frame", "100x"}, "unknown frame"},
        {{"--frame", "100x200x3"}, "unknown frame"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "12abc"}, "--frames"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--window-scale", "0"}, "--window-scale"},
        {{"--screenshot"}, "needs a value"},
        {{"--autoplay", "0"}, "--autoplay"},
        {{"--autoplay", "two"}, "--autoplay"},
        {{"--screenshots="}, "--screenshots"},
        {{"--writable-dir="}, "--writable-dir"},
        {{"--fullscreen"}, "unknown option"},
        // A flag given a value is refused, whatever the value says.
        {{"--headless=0"}, "--headless takes no value"},
        {{"--verbose=yes"}, "--verbose takes no value"},
        {{"--frame-stats="}, "--frame-stats takes no value"},
        {{"--quit-when-interactive=1"}, "--quit-when-interactive takes no value"},
        {{"--help=me"}, "--help takes no value"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        SCOPED_TRACE(c.args.front());
        EXPECT_FALSE(parse(c.args, o, error));
        // The reason is only a part of the message, so the wording around it may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
