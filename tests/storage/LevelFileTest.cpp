/*
 * Puts protected hex text or plain JSON into LevelFile and compares the getters, the JSON writer,
 * the content check and the log with what is expected. The good cases read kExample as it stands
 * or with additions, and many bad ones replace one member through withMember, so that one rule is
 * broken at a time. A failed read gives an empty result, a problem text and one warning line.
 * contentProblems is a separate, later step: it judges a level that could be read but whose board
 * or star times do not work out.
 */
#include <gtest/gtest.h>

#include "engine/system/LogCapture.h"
#include "storage/LevelFile.h"

namespace {
// Written exactly as toJson writes a level, without blanks and in the writer's member order,
// because the round trip compares the two texts byte for byte. The matrix has to stay the last
// member, as withMember relies on it.
const std::string kExample =
    R"({"background":"Garden.jpg","time":120,"time3star":40,"time2star":80,"row":2,"column":4,)"
    R"("matrix":["0","-2","-1","0","-2","5","5","-1"]})";

// Returns kExample with one member's value replaced. The value is raw JSON, so a string needs its
// own quotes, and the member has to occur in kExample because the find result is used directly.
std::string withMember(const std::string& member, const std::string& value) {
    std::string doc = kExample;
    // The quotes and the colon belong to the search key, so "time" does not match inside
    // "time3star" or "time2star".
    const std::string key = "\"" + member + "\":";
    size_t start = doc.find(key) + key.size();
    // A plain value ends at the next comma or brace: for "time" the value 120 starts at offset 34
    // and ends before the comma at 37. The matrix holds commas itself, so its end is taken as the
    // closing brace of the document.
    size_t end = member == "matrix" ? doc.size() - 1 : doc.find_first_of(",}", start);
    return doc.substr(0, start) + value + doc.substr(end);
}
}  // namespace

TEST(LevelFile, ReadsTheExampleThroughTheProtectedText) {
    const std::string text = LevelFile::encodeText(kExample);
    for (char c : text)
        ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    // A cipher block of 16 bytes is 32 hex digits, so the text has to be a multiple of 32.
    EXPECT_EQ(text.size() % 32, 0u);
    auto level = LevelFile::fromProtectedText(text);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getBackground(), "Garden.jpg");
    EXPECT_EQ(level->getTime(), 120);
    EXPECT_EQ(level->getTime3Star(), 40);
    EXPECT_EQ(level->getTime2Star(), 80);
    EXPECT_EQ(level->getRows(), 2);
    EXPECT_EQ(level->getColumns(), 4);
    EXPECT_EQ(level->getMatrix(), (std::vector<int>{0, -2, -1, 0, -2, 5, 5, -1}));
    EXPECT_TRUE(level->contentProblems().empty());
    // Holds only while the writer keeps member order, spacing and cells as strings.
    EXPECT_EQ(level->toJson(), kExample);
    EXPECT_EQ(LevelFile::fromProtectedText(level->toProtectedText()), level);
    // A line end after the digits (an edited file) and an odd last digit carry no data.
    EXPECT_EQ(LevelFile::fromProtectedText(text + "\r\n"), level);
    EXPECT_EQ(LevelFile::fromProtectedText(text + "7"), level);
}

TEST(LevelFile, LenientWhereTheFormatIs) {
    // Extra members and member order do not matter (brackets inside a text do not nest); a cell
    // that is no number reads as 0, a cell text is read up to its first non-digit.
    auto level = LevelFile::fromJson(
        R"({"extra":[1,2],"note":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[ \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",)"
        R"("matrix":[" 7","x","7abc","-0"],"column":2,"row":2,"time2star":0,"time3star":0,"time":5,"background":"b.png"})");
    // The four cells read as 7, 0, 7, 0, which makes two pairs, so the content check has nothing
    // to report. Both star times are 0 here, which shows that equal star times are accepted.
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getMatrix(), (std::vector<int>{7, 0, 7, 0}));
    EXPECT_TRUE(level->contentProblems().empty());

    // A repeated member reads as its first occurrence, as a lookup by name finds it; the repeat
    // may even be of another type.
    auto repeated = LevelFile::fromJson(kExample.substr(0, kExample.size() - 1) +
                                        R"(,"time":5,"row":"x","matrix":[],"background":7})");
    // The document above drops the closing brace of kExample, appends the repeats and closes it
    // again. Taking a later occurrence would fail on the row of type string or the empty matrix.
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated, LevelFile::fromJson(kExample));
}

TEST(LevelFile, WritesEscapedJsonText) {
    // The quote, the backslash and the control characters need escapes; the slash, byte 0x7F and
    // the two UTF-8 bytes pass through unchanged. The cells -2 and 19 are the lowest and highest
    // values a level may hold.
    LevelFile level("a\"b\\c\n\x01/\x7f\xc3\xa9", 9, 1, 2, 1, 2, {-2, 19});
    EXPECT_EQ(level.toJson(),
              "{\"background\":\"a\\\"b\\\\c\\n\\u0001/\x7f\xc3\xa9\",\"time\":9,\"time3star\":1,"
              "\"time2star\":2,\"row\":1,\"column\":2,\"matrix\":[\"-2\",\"19\"]}");
}

// Every bad input is refused with exactly one log line and no exception.
TEST(LevelFile, BadInputsAreRefusedWithOneLogLine) {
    const std::string good = LevelFile::encodeText(kExample);
    // The cases follow the stages of reading, and the expected text shows which stage refuses. 64
    // times 'z' still counts as 32 bytes and passes the block check, so it fails as JSON; cutting
    // 32 digits off the front removes one whole block and ends there too. The "deep member" case
    // puts 33 brackets inside an otherwise good object, so the depth limit also covers members the
    // reader ignores.
    struct Case {
        const char* what;
        std::string text;  // protected text
        // A part of the expected message, searched for in the whole problem text.
        const char* problem;
    } cases[] = {
        {"empty file", "", "text gives 0 bytes"},
        {"short text", "ABCD", "text gives 2 bytes"},
        {"no whole block", good.substr(0, good.size() - 2), "not a whole number of 16-byte blocks"},
        {"not hex", std::string(64, 'z'), "not a JSON document"},
        {"wrong key", good.substr(32), "not a JSON document"},
        {"array", LevelFile::encodeText("[1,2,3]"), "is not a JSON object"},
        {"deep nesting", LevelFile::encodeText(std::string(400000, '[')), "nests deeper than 32 levels"},
        {"deep member",
         LevelFile::encodeText("{\"extra\":" + std::string(33, '[') + std::string(33, ']') + "," +
                               kExample.substr(1)),
         "nests deeper than 32 levels"},
        {"truncated JSON", LevelFile::encodeText(kExample.substr(0, 40)), "not a JSON document"},
        {"missing member", LevelFile::encodeText(R"({"background":"a.jpg"})"), "\"time\" is missing"},
        {"mistyped time", LevelFile::encodeText(withMember("time", "\"120\"")), "\"time\" is not an integer"},
        {"fractional time", LevelFile::encodeText(withMember("time", "1.5")), "\"time\" is not an integer"},
        {"zero time", LevelFile::encodeText(withMember("time", "0")), "\"time\" is 0, outside 1..86400"},
        {"negative star time", LevelFile::encodeText(withMember("time3star", "-1")), "\"time3star\" is -1"},
        {"zero rows", LevelFile::encodeText(withMember("row", "0")), "\"row\" is 0, outside 1..24"},
        {"huge columns", LevelFile::encodeText(withMember("column", "100000")), "\"column\" is 100000"},
        {"mistyped background", LevelFile::encodeText(withMember("background", "7")), "not a string"},
        {"path as background", LevelFile::encodeText(withMember("background", "\"../../etc/passwd\"")),
         "not a plain file name"},
        {"matrix not array", LevelFile::encodeText(withMember("matrix", "\"0\"")),
         "\"matrix\" is not an array"},
        {"too few cells", LevelFile::encodeText(withMember("matrix", R"(["0","0"])")),
         "\"matrix\" has 2 cells, 2 x 4 needs 8"},
        {"cell not string", LevelFile::encodeText(withMember("matrix", R"(["0","0","1","1","2","2","3",3])")),
         "cell 7 is not a string"},
        {"value too high",
         LevelFile::encodeText(withMember("matrix", R"(["0","0","1","1","2","2","20","20"])")),
         "cell 6 holds 20, outside -2..19"},
        {"value too low",
         LevelFile::encodeText(withMember("matrix", R"(["-3","0","1","1","2","2","0","0"])")),
         "cell 0 holds -3"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the line count from including earlier cases.
        engine::LogCapture log;
        std::string problem;
        EXPECT_FALSE(LevelFile::fromProtectedText(c.text, &problem)) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        // The caller's problem text and the log line must agree, so a tool can print the one while
        // the game logs the other.
        EXPECT_EQ(log.lines()[0], "cannot read level: " + problem) << c.what;
        EXPECT_EQ(log.levelOf("cannot read level"), engine::Log::Level::Warning) << c.what;
    }
    engine::LogCapture log;
    // Two characters beyond the accepted text size; the oversized input must also give just one
    // log line.
    EXPECT_FALSE(LevelFile::fromProtectedText(std::string(LevelFile::kMaxTextSize + 2, 'A')));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(LevelFile, ContentProblemsOfAnUnclearableBoard) {
    // Picture 0 occurs twice and the empty cell does not count, so neither is listed. The reported
    // order is fixed: pictures by number, then random cells, then star times. 60 seconds for three
    // stars lies above 40 for two, which breaks their order.
    LevelFile level("a.jpg", 100, 60, 40, 2, 3, {0, 0, 1, -2, 3, -1});
    EXPECT_EQ(level.contentProblems(), (std::vector<std::string>{
                                           "picture 1 occurs 1 times, not an even number",
                                           "picture 3 occurs 1 times, not an even number",
                                           "1 random cells, not an even number",
                                           "star times 60 and 40 are not in order below the time limit 100",
                                       }));
}
