/*
 * Checks the block cipher against published vectors, round trips and misuse, then the helper that
 * adds hex text and a fixed key on top of it. Expected values are written as upper-case hex, with
 * unhex and hexOf converting between that and raw bytes. A CRijndael object needs MakeKey first
 * and carries its chain from one call to the next, so tests use separate objects for encrypting
 * and decrypting. The helper starts afresh with each call. The last test compares it with the
 * openssl program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/CRijndael.h"
#include "storage/RijndaelHelper.h"
#include "tests/storage/TestDir.h"

namespace {
// Takes two digits at a time; a single digit left at the end is ignored, so "4F3" gives one byte.
std::string unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string hexOf(const std::string& bytes) {
    // Two digits per byte and one place for the closing zero, where the returned string ends.
    std::vector<char> out(2 * bytes.size() + 1);
    RijndaelHelper::charStr2HexStr(reinterpret_cast<const unsigned char*>(bytes.data()), out.data(),
                                   static_cast<int>(bytes.size()));
    return out.data();
}

// The output is as long as the input, as nothing is padded, so the input must be whole blocks. The
// cipher is passed by reference because its chain moves on with the call.
std::string run(CRijndael& cipher, const std::string& in, bool encrypt, int mode) {
    std::string out(in.size(), '\0');
    if (encrypt)
        cipher.Encrypt(in.data(), out.data(), in.size(), mode);
    else
        cipher.Decrypt(in.data(), out.data(), in.size(), mode);
    return out;
}

const std::string kPlain = "00112233445566778899AABBCCDDEEFF";
}  // namespace

// FIPS-197 appendix C: AES-128, -192 and -256 on one block.
TEST(Rijndael, FipsAppendixCExamples) {
    struct Case {
        int keyLength;
        const char* cipher;
        int rounds;
    } cases[] = {
        {16, "69C4E0D86A7B0430D8CDB78070B4C55A", 10},
        {24, "DDA97CA4864CDFE06EAF70A0EC0D7191", 12},
        {32, "8EA2B7CA516745BFEAFC49904B496089", 14},
    };
    for (const auto& c : cases) {
        std::string key;
        // The key is the bytes 0, 1, 2 and so on up to the key length.
        for (int i = 0; i < c.keyLength; ++i)
            key += static_cast<char>(i);
        CRijndael cipher;
        cipher.MakeKey(key.data(), std::string(16, '\0').data(), c.keyLength, 16);
        EXPECT_EQ(cipher.GetRounds(), c.rounds);
        std::string out(16, '\0');
        cipher.EncryptBlock(unhex(kPlain).data(), out.data());
        EXPECT_EQ(hexOf(out), c.cipher) << "key length " << c.keyLength;
        std::string back(16, '\0');
        cipher.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(hexOf(back), kPlain);
        // The general path gives the same as the 16-byte fast path.
        cipher.DefEncryptBlock(unhex(kPlain).data(), back.data());
        EXPECT_EQ(back, out);
    }
}

// NIST SP 800-38A F.1.1, F.2.1 and F.3.13: AES-128 in ECB, CBC and CFB over four blocks.
TEST(Rijndael, Sp80038aVectors) {
    const std::string key = unhex("2B7E151628AED2A6ABF7158809CF4F3C");
    const std::string iv = unhex("000102030405060708090A0B0C0D0E0F");
    const std::string plain = unhex(
        "6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
        "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710");
    struct Case {
        int mode;
        const char* cipher;
    } cases[] = {
        {CRijndael::ECB,
         "3AD77BB40D7A3660A89ECAF32466EF97F5D3D58503B9699DE785895A96FDBAAF"
         "43B1CD7F598ECE23881B00E3ED0306887B0C785E27E8AD3F8223207104725DD4"},
        {CRijndael::CBC,
         "7649ABAC8119B246CEE98E9B12E9197D5086CB9B507219EE95DB113A917678B2"
         "73BED6B8E3C1743B7116E69E222295163FF1CAA1681FAC09120ECA307586E1A7"},
        {CRijndael::CFB,
         "3B3FD92EB72DAD20333449F8E83CFB4AC8A64537A0B3A93FCDE3CDAD9F1CE58B"
         "26751F67A3CBB140B1808CF187A4F4DFC04B05357C5D1C0EEAC4C66F9FF7F2E6"},
    };
    for (const auto& c : cases) {
        CRijndael enc;
        enc.MakeKey(key.data(), iv.data(), 16, 16);
        EXPECT_EQ(hexOf(run(enc, plain, true, c.mode)), c.cipher) << "mode " << c.mode;
        // enc's chain has moved on by now; decryption has to start from the same iv as encryption
        // did.
        CRijndael dec;
        dec.MakeKey(key.data(), iv.data(), 16, 16);
        EXPECT_EQ(run(dec, unhex(c.cipher), false, c.mode), plain) << "mode " << c.mode;
    }
    // The working chain carries over between calls: two halves give the whole.
    CRijndael split;
    split.MakeKey(key.data(), iv.data(), 16, 16);
    // 32 bytes are two blocks. In CBC the third block depends on the second cipher block, so the
    // halves fit together only if the object kept it.
    std::string halves = run(split, plain.substr(0, 32), true, CRijndael::CBC);
    halves += run(split, plain.substr(32), true, CRijndael::CBC);
    EXPECT_EQ(hexOf(halves), cases[1].cipher);
}

// Every key and block length round-trips in every mode, with the iteration count of the design.
TEST(Rijndael, AllLengthsRoundTrip) {
    // A fixed seed gives the same keys and data on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int keyLength : {16, 24, 32}) {
        for (int blockLength : {16, 24, 32}) {
            // The chain is as long as one block, and three blocks of plain text let the chaining
            // show.
            std::string key(static_cast<size_t>(keyLength), '\0'),
                chain(static_cast<size_t>(blockLength), '\0'),
                plain(static_cast<size_t>(blockLength) * 3, '\0');
            for (auto* s : {&key, &chain, &plain})
                for (auto& ch : *s)
                    ch = static_cast<char>(rng());
            for (int mode : {CRijndael::ECB, CRijndael::CBC, CRijndael::CFB}) {
                CRijndael enc, dec;
                enc.MakeKey(key.data(), chain.data(), keyLength, blockLength);
                dec.MakeKey(key.data(), chain.data(), keyLength, blockLength);
                // The longer of the two lengths decides: 16/16 gives 10 rounds, 16/24 gives 12,
                // and a 32 on either side gives 14.
                EXPECT_EQ(enc.GetRounds(), 6 + std::max(keyLength, blockLength) / 4);
                std::string cipher = run(enc, plain, true, mode);
                EXPECT_NE(cipher, plain);
                EXPECT_EQ(run(dec, cipher, false, mode), plain)
                    << keyLength << "/" << blockLength << " mode " << mode;
            }
        }
    }
}

TEST(Rijndael, MisuseRaisesFixedTexts) {
    const std::string key(32, 'k');
    // Hands back the text of the error, or "no error" if the call passes. Other exception types
    // are not caught and fail the test.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    };
    // This object gets no key, so its calls must be refused before any data is touched.
    CRijndael fresh;
    char buffer[32] = {};
    EXPECT_EQ(message([&] { CRijndael().MakeKey(nullptr, nullptr, 16, 16); }), "Empty key");
    EXPECT_EQ(message([&] { CRijndael().MakeKey(key.data(), nullptr, 20, 16); }), "Incorrect key length");
    EXPECT_EQ(message([&] { CRijndael().MakeKey(key.data(), nullptr, 16, 8); }), "Incorrect block length");
    EXPECT_EQ(message([&] { fresh.Encrypt(buffer, buffer, 16, CRijndael::CBC); }), "Object not Initialized");
    EXPECT_EQ(message([&] { fresh.Decrypt(buffer, buffer, 16, CRijndael::ECB); }), "Object not Initialized");
    EXPECT_EQ(message([&] { fresh.Xor(buffer, buffer); }), "Object not Initialized");
    EXPECT_EQ(message([&] { fresh.EncryptBlock(buffer, buffer); }), "Object not Initialized");
    EXPECT_EQ(message([&] { fresh.DecryptBlock(buffer, buffer); }), "Object not Initialized");
    CRijndael ready;
    ready.MakeKey(key.data(), nullptr, 16, 16);
    // Zero bytes are refused like a broken length, although 0 is a multiple of 16.
    EXPECT_EQ(message([&] { ready.Encrypt(buffer, buffer, 0, CRijndael::CBC); }),
              "Data not multiple of Block Size");
    // 24 would be a valid block length, but this object was made with 16.
    EXPECT_EQ(message([&] { ready.Decrypt(buffer, buffer, 24, CRijndael::CBC); }),
              "Data not multiple of Block Size");
    EXPECT_EQ(message([&] { RijndaelHelper::decrypt(buffer, 15); }), "Data not multiple of Block Size");
}

TEST(RijndaelHelper, HexDigits) {
    // Only upper-case digits count, and reading stops at the first character that is not one. "4F"
    // is 4 * 16 + 15 = 79, "4f" stops after the 4, "9G" gives 9 and "x1" gives 0.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"4F", 79}, {"4f", 4}, {"x1", 0}, {"00", 0}, {"FF", 255}, {"9G", 9}};
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so a result of 0 must have been written.
        unsigned char byte = 0xAA;
        RijndaelHelper::hex2Char(c.text, byte);
        EXPECT_EQ(byte, c.value) << c.text;
    }
    const unsigned char bytes[] = {0, 171, 255};
    // Three bytes take six digits and the closing zero.
    char hex[7];
    RijndaelHelper::charStr2HexStr(bytes, hex, 3);
    EXPECT_STREQ(hex, "00ABFF");
    unsigned char back[3];
    // The last argument counts bytes, not digits.
    RijndaelHelper::hexStr2CharStr(hex, back, 3);
    EXPECT_EQ(std::vector<unsigned char>(back, back + 3), std::vector<unsigned char>(bytes, bytes + 3));

    const unsigned char mixed[] = {'a', 0, 9, 10, 13, 31, 32, 127, 128, 255, 'z'};
    // Tab, newline and the codes 32 to 127 stay; 0, 13, 31, 128 and 255 are dropped.
    EXPECT_EQ(RijndaelHelper::toString(mixed, sizeof mixed), std::string("a\t\n \x7Fz"));
}

TEST(RijndaelHelper, EncryptThenDecryptDropsFillerZeros) {
    std::string plain = "{\"time\":90}";
    // The text has 11 characters, so 21 zeros fill it up to two blocks. Encrypted, they make 64
    // hex digits, and decrypt drops the zeros again.
    plain.resize(32, '\0');
    std::string hex = RijndaelHelper::encrypt(plain.data(), 32);
    ASSERT_EQ(hex.size(), 64u);
    for (char c : hex)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << hex;
    std::string bytes(32, '\0');
    RijndaelHelper::hexStr2CharStr(hex.data(), reinterpret_cast<unsigned char*>(bytes.data()), 32);
    EXPECT_EQ(RijndaelHelper::decrypt(bytes.data(), 32), "{\"time\":90}");
    // Every call starts from the zero chain.
    EXPECT_EQ(RijndaelHelper::encrypt(plain.data(), 32), hex);
}

// An independent implementation (openssl enc) agrees with the level cipher on random inputs.
TEST(RijndaelHelper, AgreesWithOpenssl) {
    const std::string openssl = MIMBO_OPENSSL;
    ASSERT_FALSE(openssl.empty()) << "openssl not found (scripts/install-deps.sh installs it)";
    TestDir dir;
    std::string keyHex;
    for (const char* k = RijndaelHelper::SESSION_KEY; *k; ++k) {
        // Two digits and the closing zero, which the += below relies on.
        char two[3];
        RijndaelHelper::char2Hex(static_cast<unsigned char>(*k), two);
        keyHex += two;
    }
    std::mt19937 rng(2024);
    for (int round = 0; round < 8; ++round) {
        // Gives 1 to 20 whole blocks, 16 to 320 bytes, as a run without padding needs.
        std::string plain(16 * (1 + rng() % 20), '\0');
        for (auto& ch : plain)
            ch = static_cast<char>(rng());
        const std::string in = dir.file("plain.bin"), out = dir.file("cipher.bin");
        TestDir::writeText(in, plain);
        // -nopad keeps openssl from adding a padding block, which would make its output longer
        // than the helper's.
        const std::string command = openssl + " enc -aes-128-cbc -nopad -K " + keyHex +
                                    " -iv 00000000000000000000000000000000 -in " + in + " -out " + out;
        // The file names are the same in each round, so going on after a failed command could
        // compare with the output of the round before.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(RijndaelHelper::encrypt(plain.data(), static_cast<int>(plain.size())),
                  hexOf(TestDir::readText(out)))
            << plain.size() << " bytes";
    }
}
