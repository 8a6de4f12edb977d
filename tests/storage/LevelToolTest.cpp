/*
 * Runs the level tool as a separate process and checks its exit status, its output and the files
 * it writes. The tool helper starts each command through the shell and collects the result, while
 * TestDir holds the files that pass from one command to the next. Results are also read back
 * through LevelFile and ProtectedPicture, so that the tool and the game's readers agree on both
 * formats. Status 0 means done, possibly with warnings, 1 means that the input was refused and 2
 * that the command line was wrong. The last tests call ProtectedPicture directly, without the
 * tool.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/system/LogCapture.h"
#include "storage/LevelFile.h"
#include "storage/ProtectedPicture.h"
#include "tests/storage/TestDir.h"

namespace {
// What one run of the tool left behind, with both streams read completely.
struct Result {
    // The exit status, or -1 when the process did not end by exiting, so a crash cannot pass for
    // one of the tool's own codes.
    int status;
    std::string out;
    std::string err;
};

// Runs the tool with args and waits for it to end. The shell splits args at blanks, so the paths
// in it must hold no blanks or shell characters. The two output files are overwritten by the next
// call, but their text is already in the returned Result.
Result tool(const TestDir& dir, const std::string& args) {
    const std::string out = dir.file("tool.out"), err = dir.file("tool.err");
    const std::string command = std::string(MIMBO_LEVEL_TOOL) + " " + args + " >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    // std::system gives a wait status and not the exit code, so it has to be unpacked with the
    // macros.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TestDir::readText(out), TestDir::readText(err)};
}

// Written by hand, as a level designer would: spaces, line breaks, members in another order.
const char* kHandWritten = R"({
  "row": 3, "column": 4,
  "background": "Beach.jpg",
  "time": 90, "time2star": 60, "time3star": 30,
  "matrix": ["1", "1", "-2", "-2",
             "2", "-1", "-1", "2",
             "19", "-2", "-2", "19"]
}
)";
}  // namespace

// Follows one level from JSON to the protected file, back to JSON and into a second protected
// file.
TEST(LevelTool, HandWrittenLevelRoundTrips) {
    TestDir dir;
    TestDir::writeText(dir.file("level.json"), kHandWritten);
    Result encoded = tool(dir, "encode " + dir.file("level.json") + " " + dir.file("map_1.data"));
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.err, "");

    // The game's reader takes the tool's file.
    auto level = LevelFile::fromProtectedText(TestDir::readText(dir.file("map_1.data")));
    ASSERT_TRUE(level);
    // Equality compares the levels and not their texts, so the blanks and the member order of the
    // hand-written document make no difference.
    EXPECT_EQ(level, LevelFile::fromJson(kHandWritten));
    EXPECT_EQ(level->getBackground(), "Beach.jpg");
    EXPECT_EQ(level->getMatrix(), (std::vector<int>{1, 1, -2, -2, 2, -1, -1, 2, 19, -2, -2, 19}));

    Result decoded = tool(dir, "decode " + dir.file("map_1.data"));
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(LevelFile::fromJson(decoded.out), level);
    // With a second path decode writes to that file, and the content must equal what it prints
    // without one.
    ASSERT_EQ(tool(dir, "decode " + dir.file("map_1.data") + " " + dir.file("back.json")).status, 0);
    EXPECT_EQ(TestDir::readText(dir.file("back.json")), decoded.out);
    // Encoding the decoded document gives the same file.
    ASSERT_EQ(tool(dir, "encode " + dir.file("back.json") + " " + dir.file("again.data")).status, 0);
    // Comparing the bytes needs an encoding that gives the same text for the same level each time;
    // a random element in it would break this check.
    EXPECT_EQ(TestDir::readText(dir.file("again.data")), TestDir::readText(dir.file("map_1.data")));

    // validate takes the JSON and the protected form in the same call.
    Result valid = tool(dir, "validate " + dir.file("level.json") + " " + dir.file("map_1.data"));
    EXPECT_EQ(valid.status, 0) << valid.err;
}

// Four files that fail at different stages go into one call, which shows that validate continues
// after a bad file and reports in argument order.
TEST(LevelTool, ValidateReportsOneLinePerProblem) {
    TestDir dir;
    TestDir::writeText(dir.file("odd.json"),
                       R"({"background":"a.jpg","time":90,"time3star":30,"time2star":60,"row":1,"column":4,)"
                       R"("matrix":["1","2","-2","-1"]})");
    TestDir::writeText(dir.file("short.json"),
                       R"({"background":"a.jpg","time":90,"time3star":30,"time2star":60,"row":2,"column":2,)"
                       R"("matrix":["1","1"]})");
    // Four hex digits give 2 bytes, less than one block.
    TestDir::writeText(dir.file("broken.data"), "0123");
    Result r = tool(dir, "validate " + dir.file("odd.json") + " " + dir.file("short.json") + " " +
                             dir.file("broken.data") + " " + dir.file("missing.data"));
    EXPECT_EQ(r.status, 1);
    // odd.json can be read, so its content is checked and gives three lines; each of the other
    // files stops at its first error and gives one.
    const std::string expected = dir.file("odd.json") + ": picture 1 occurs 1 times, not an even number\n" +
                                 dir.file("odd.json") + ": picture 2 occurs 1 times, not an even number\n" +
                                 dir.file("odd.json") + ": 1 random cells, not an even number\n" +
                                 dir.file("short.json") + ": \"matrix\" has 2 cells, 2 x 2 needs 4\n" +
                                 dir.file("broken.data") +
                                 ": text gives 2 bytes, not a whole number of 16-byte blocks\n" +
                                 dir.file("missing.data") + ": cannot read\n";
    EXPECT_EQ(r.err, expected);

    // encode refuses what the game cannot read, and warns about what it can read but not clear.
    Result refused = tool(dir, "encode " + dir.file("short.json") + " " + dir.file("short.data"));
    EXPECT_EQ(refused.status, 1);
    // A refused level must leave no output file behind that could be mistaken for a good one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("short.data")));
    Result warned = tool(dir, "encode " + dir.file("odd.json") + " " + dir.file("odd.data"));
    // A warning does not change the status: the file is written although the board cannot be
    // cleared.
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.err.find("warning: 1 random cells"), std::string::npos);
}

// What the game's reader takes in silently but reads otherwise than written: validate refuses each
// with a reason, one line per problem, while the reader keeps reading them.
TEST(LevelTool, ValidateRefusesWhatTheReaderReadsOtherwise) {
    TestDir dir;
    const std::string head =
        R"({"background":"a.jpg","time":90,"time3star":30,"time2star":60,"row":1,"column":4,)";
    // A cipher text byte 0 written "00" reads the same when a blank replaces either digit: find a
    // level whose text has one.
    std::string spaced;
    // Each time limit gives a different cipher text, so the loop tries new ones until a byte 0
    // turns up.
    for (int time = 60; spaced.empty() && time < 600; ++time) {
        const std::string text =
            LevelFile::encodeText(R"({"background":"a.jpg","time":)" + std::to_string(time) +
                                  R"(,"time3star":30,"time2star":60,"row":1,"column":2,)"
                                  R"("matrix":["3","3"]})");
        // Steps by two digits to look at whole bytes. In "A00B" the two zeros belong to different
        // bytes, and a blank there would be another case.
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            if (text.compare(i, 2, "00") == 0) {
                spaced = text;
                spaced[i + 1] = ' ';
                break;
            }
        }
    }
    // Without a hit there is no blank to find, and the position computed next would mean nothing.
    ASSERT_FALSE(spaced.empty());
    // The message counts characters from 1: a blank at index 11 is reported as character 12.
    const size_t blank = spaced.find(' ') + 1;
    const std::string good = LevelFile::encodeText(head + R"("matrix":["1","1","2","2"]})");

    struct Case {
        const char* file;
        std::string text;
        // The expected messages in order, without the file name. In x.json the "x" reads as 0 and
        // pairs with the written 0, so no message about an odd picture joins the one about the
        // cell. In twice.json the time stands once in head and twice after it, which makes the 3.
        std::vector<std::string> problems;
    } cases[] = {
        {"x.json", head + R"("matrix":["x","0","1","1"]})", {"cell 0 is \"x\", not a whole number"}},
        {"cells.json",
         head + R"("matrix":[" 7","7abc","+7","7"]})",
         {"cell 0 is \" 7\", not a whole number", "cell 1 is \"7abc\", not a whole number",
          "cell 2 is \"+7\", not a whole number"}},
        {"twice.json",
         head + R"("time":5,"matrix":["1","1","2","2"],"time":7})",
         {"member \"time\" appears 3 times (the game reads the first)"}},
        {"blank.data",
         spaced,
         {"character " + std::to_string(blank) + " of the hex text is \" \", not an uppercase hex digit"}},
        {"odd.data",
         good + "7",
         {"the hex text has an odd number of characters (" + std::to_string(good.size() + 1) +
          "): the last one is ignored"}},
    };
    for (const auto& c : cases) {
        // The extension tells the forms apart here: a .json text is read as it is, the others as
        // protected text.
        TestDir::writeText(dir.file(c.file), c.text);
        // The game reads each of these without complaint.
        const bool json = std::string(c.file).ends_with(".json");
        EXPECT_TRUE(json ? LevelFile::fromJson(c.text) : LevelFile::fromProtectedText(c.text)) << c.file;

        Result r = tool(dir, "validate " + dir.file(c.file));
        EXPECT_EQ(r.status, 1) << c.file;
        std::string expected;
        for (const auto& p : c.problems)
            expected += dir.file(c.file) + ": " + p + "\n";
        // Comparing the whole error text also proves that nothing beyond the listed problems is
        // reported.
        EXPECT_EQ(r.err, expected) << c.file;
    }

    // encode writes what the game reads and warns about what it reads otherwise.
    Result warned = tool(dir, "encode " + dir.file("x.json") + " " + dir.file("x.data"));
    EXPECT_EQ(warned.status, 0);
    // The same problem that makes validate fail is marked as a warning here, and the level is
    // still written.
    EXPECT_EQ(warned.err, dir.file("x.json") + ": warning: cell 0 is \"x\", not a whole number\n");

    // A damaged file lists a few problems of a kind and counts the rest.
    std::string lower = good;
    // Digits stay as they are, so just the letters A to F become wrong. The cast keeps the
    // argument in the range that std::tolower accepts.
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    TestDir::writeText(dir.file("lower.data"), lower);
    Result r = tool(dir, "validate " + dir.file("lower.data"));
    EXPECT_EQ(r.status, 1);
    // The number of wrong characters depends on the cipher text, so just the fixed parts of the
    // closing line are checked.
    EXPECT_NE(r.err.find(": and "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("more characters that are not uppercase hex digits\n"), std::string::npos);
}

// A missing command, missing arguments and an unknown command all give 2, which a script can tell
// from the 1 for a bad level.
TEST(LevelTool, UsageErrors) {
    TestDir dir;
    for (const char* args : {"", "encode", "encode a", "decode", "validate", "frobnicate x", "shift-image a"})
        EXPECT_EQ(tool(dir, args).status, 2) << args;
}

TEST(LevelTool, PictureShiftBothWays) {
    TestDir dir;
    std::string picture;
    // The factor 7 is odd, so the bytes run through all 256 values before they repeat: i = 36
    // gives 255 and i = 37 gives 262, stored as 6. Zero bytes and line ends are thus included, and
    // a text-mode copy or a C string would damage them.
    for (int i = 0; i < 300; ++i)
        picture += static_cast<char>(i * 7 + 3);
    TestDir::writeText(dir.file("p.png"), picture);
    ASSERT_EQ(tool(dir, "shift-image " + dir.file("p.png") + " " + dir.file("p.dat")).status, 0);
    const std::string shifted = TestDir::readText(dir.file("p.dat"));
    // The shifted file grows by the whole bytes of the shift and one more. Decoding takes just the
    // whole bytes away, which leaves the picture and one extra byte of 0.
    EXPECT_EQ(shifted.size(), picture.size() + pelm::idea::ProtectedPicture::kShiftBits / 8 + 1);
    std::vector<std::uint8_t> bytes(shifted.begin(), shifted.end());
    auto decoded = pelm::idea::ProtectedPicture::decodeBytes(bytes);
    ASSERT_EQ(decoded.size(), picture.size() + 1);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end() - 1), picture);
    EXPECT_EQ(decoded.back(), 0);
    ASSERT_EQ(tool(dir, "unshift-image " + dir.file("p.dat") + " " + dir.file("back.png")).status, 0);
    // The tool keeps that extra byte, so back.png is one byte longer than p.png.
    EXPECT_EQ(TestDir::readText(dir.file("back.png")), std::string(decoded.begin(), decoded.end()));
}

// The byte rule of the protected pictures, for whole-byte and bit shifts.
TEST(ProtectedPicture, ShiftRule) {
    using pelm::idea::ProtectedPicture;
    const std::vector<std::uint8_t> in = {0x12, 0x34, 0x56, 0x78};
    // r = 0: out[i] = in[k + i + 1]; the last byte reads past the end.
    EXPECT_EQ(ProtectedPicture::decodeBytes(in, 8), (std::vector<std::uint8_t>{0x56, 0x78, 0x00}));
    // Even a shift of 0 skips the first byte, 0x12, because the rule starts at k + 1.
    EXPECT_EQ(ProtectedPicture::decodeBytes(in, 0), (std::vector<std::uint8_t>{0x34, 0x56, 0x78, 0x00}));
    // r = 4, k = 1: out[i] = (in[1+i] >> 4) | (in[2+i] << 4).
    EXPECT_EQ(ProtectedPicture::decodeBytes(in, 12), (std::vector<std::uint8_t>{0x63, 0x85, 0x07}));
    // 40 bits are 5 bytes, more than the 4 given; 32 bits are exactly 4 and leave nothing. Both
    // have to end in an empty result and not in a negative length.
    EXPECT_TRUE(ProtectedPicture::decodeBytes(in, 40).empty());
    EXPECT_TRUE(ProtectedPicture::decodeBytes(in, 32).empty());
    std::vector<std::uint8_t> picture = {0xFF, 0x00, 0xA5, 0x5A, 0x01};
    // 0, 8 and 16 move whole bytes, and the others also split bytes: 31 is 3 bytes and 7 bits.
    // Both directions must get the same shift.
    for (std::uint32_t bits : {0u, 1u, 7u, 8u, 13u, 16u, 31u}) {
        auto back = ProtectedPicture::decodeBytes(ProtectedPicture::encodeBytes(picture, bits), bits);
        ASSERT_EQ(back.size(), picture.size() + 1) << bits;
        // The last decoded byte is the extra one and is left out of the comparison.
        EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end() - 1), picture) << bits;
    }
}

// A picture that cannot be read gives no bytes and one warning naming the file.
TEST(ProtectedPicture, MissingAndShortFilesGiveNothing) {
    using pelm::idea::ProtectedPicture;
    TestDir dir;
    engine::LogCapture log;
    EXPECT_TRUE(ProtectedPicture::readFile(dir.file("none.dat")).empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"protected picture missing: " + dir.file("none.dat")});
    EXPECT_EQ(log.levelOf("protected picture"), engine::Log::Level::Warning);

    const std::uint32_t k = ProtectedPicture::kShiftBits / 8;
    // The length k - 1 is unsigned: for k = 0 it would wrap to a huge size, and for k = 1 the file
    // would be empty instead of merely short.
    if (k > 1) {
        // Removes the line about the missing file, since the next comparison expects the complete
        // list.
        log.clear();
        TestDir::writeText(dir.file("short.dat"), std::string(k - 1, 'x'));
        EXPECT_TRUE(ProtectedPicture::readFile(dir.file("short.dat")).empty());
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"protected picture too short: " + dir.file("short.dat")});
    }
    const std::vector<std::uint8_t> picture = {1, 2, 3};
    // Without a shift argument the default is used, which has to be the one readFile undoes. The
    // byte 0 at the end of the result is again the extra one.
    const auto stored = ProtectedPicture::encodeBytes(picture);
    TestDir::writeText(dir.file("good.dat"), std::string(stored.begin(), stored.end()));
    EXPECT_EQ(ProtectedPicture::readFile(dir.file("good.dat")), (std::vector<std::uint8_t>{1, 2, 3, 0}));
}
