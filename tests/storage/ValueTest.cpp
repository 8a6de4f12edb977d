/*
 * Pins the small value helpers: Base64 in both directions, the number texts DataHelper makes with
 * it, and the typed getters and setters of DBHelper. The first tests work on plain strings alone;
 * the last one needs a TestDir, because DBHelper keeps its values in the UserDefault store, which
 * writes to the writable directory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "engine/system/UserDefault.h"
#include "storage/Base64.h"
#include "storage/DBHelper.h"
#include "storage/DataHelper.h"
#include "tests/storage/TestDir.h"

TEST(Base64, Rfc4648VectorsBothWays) {
    // The cases cover no, one and two padding signs. The last one, FB FF, splits into the 6-bit
    // values 62, 63 and 60, so '+' and '/' both appear.
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xFB\xFF", "+/8="}};
    for (const auto& c : cases) {
        EXPECT_EQ(util::base64_encode(c.plain), c.encoded);
        EXPECT_EQ(util::base64_decode(c.encoded), c.plain);
    }
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    // Only whole bytes come out: "M" carries 6 bits and gives nothing, "MT" carries 12 and gives
    // one byte, and the spare N in "MTIzN" is dropped.
    struct Case {
        const char* encoded;
        const char* plain;
    } cases[] = {{"MTI=garbage", "12"}, {"M", ""},    {"MTIz\nNDU2", "123"}, {"MT", "1"},
                 {"MTIzN", "123"},      {"-MTI", ""}, {"MTI", "12"}};
    for (const auto& c : cases)
        EXPECT_EQ(util::base64_decode(c.encoded), c.plain) << c.encoded;
}

TEST(Base64, RandomBytesRoundTrip) {
    std::mt19937 rng(3);
    for (int n = 0; n < 64; ++n) {
        std::string bytes(static_cast<size_t>(n), '\0');
        for (auto& b : bytes)
            b = static_cast<char>(rng());
        std::string encoded = util::base64_encode(bytes);
        // Three bytes or part of them take four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
        EXPECT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(util::base64_decode(encoded), bytes);
    }
}

TEST(DataHelper, ProtectedNumbers) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "MA=="}, {1, "MQ=="}, {12, "MTI="}, {100, "MTAw"}, {-5, "LTU="}};
    for (const auto& c : cases) {
        EXPECT_EQ(DataHelper::encrypt(c.value), c.text);
        EXPECT_EQ(DataHelper::decryptToInt(c.text), c.value);
    }
    EXPECT_EQ(DataHelper::decryptToInt(""), 0);
    // Reading skips the leading space, accepts the sign and stops at the first letter; text with
    // no digits gives 0, and a number too large is held at INT_MAX.
    EXPECT_EQ(DataHelper::decryptToInt(DataHelper::encrypt(" +42abc")), 42);
    EXPECT_EQ(DataHelper::decryptToInt(DataHelper::encrypt("abc")), 0);
    EXPECT_EQ(DataHelper::decryptToInt("!!!"), 0);
    EXPECT_EQ(DataHelper::decryptToInt(DataHelper::encrypt("99999999999999")), INT_MAX);
    EXPECT_EQ(DataHelper::decrypt(DataHelper::encrypt("text")), "text");
}

TEST(DBHelper, IsNumber) {
    struct Case {
        const char* text;
        bool number;
    } cases[] = {{"", false},   {"-5", false}, {"007", true}, {"12 ", false},
                 {" 1", false}, {"0", true},   {"1a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DBHelper::isNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(DBHelper, TypedValuesAndDefaults) {
    TestDir dir;
    EXPECT_EQ(DBHelper::getInt("hints", 3), 3);
    EXPECT_EQ(DBHelper::getString("map-version", "0.0"), "0.0");
    EXPECT_TRUE(DBHelper::getBool("music-status", true));
    EXPECT_EQ(DBHelper::getLongLong("big", -7), -7);

    DBHelper::saveInt("hints", 2);
    DBHelper::saveBool("music-status", false);
    DBHelper::saveFloat("f", 0.25f);
    DBHelper::saveDouble("d", 1.0 / 3.0);
    DBHelper::saveString("map-version", "1.2");
    // The value does not fit in 32 bits, so a narrower step on the way would show.
    DBHelper::saveLongLong("big", 9000000000LL);
    DBHelper::saveLong("long", -12);
    // Kept as decimal text, as the long getters read them.
    EXPECT_EQ(DBHelper::getString("big"), "9000000000");

    // A second life of the store reads the same values back from the file.
    engine::UserDefault::resetForTests();
    EXPECT_EQ(DBHelper::getInt("hints", 3), 2);
    EXPECT_FALSE(DBHelper::getBool("music-status", true));
    EXPECT_EQ(DBHelper::getFloat("f"), 0.25f);
    EXPECT_EQ(DBHelper::getDouble("d"), 1.0 / 3.0);
    EXPECT_EQ(DBHelper::getString("map-version"), "1.2");
    EXPECT_EQ(DBHelper::getLongLong("big"), 9000000000LL);
    EXPECT_EQ(DBHelper::getLong("long"), -12);

    // Text that is no number makes the long getter fall back to the given default.
    DBHelper::saveString("big", "not a number");
    EXPECT_EQ(DBHelper::getLongLong("big", 5), 5);
    EXPECT_EQ(DBHelper::getInt("map-version", 4), 4);
}
