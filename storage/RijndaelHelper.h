#pragma once

#include <string>

#include "BuildSettings.h"

// The protected level text: AES-128-CBC with SESSION_KEY and a zero chain, written as uppercase
// hex digits. Every call uses a fresh cipher object, so every call starts from the zero chain.
class RijndaelHelper {
public:
    static constexpr const char* SESSION_KEY = build::kSessionKey;

    // Two uppercase hex digits and a terminating zero into out (3 chars).
    static void char2Hex(unsigned char byte, char* out);
    // Two characters as one byte; reading stops at the first character that is not 0-9 or A-F.
    static void hex2Char(const char* text, unsigned char& byte);
    // n bytes as 2n hex digits plus a terminating zero.
    static void charStr2HexStr(const unsigned char* bytes, char* out, int n);
    // n bytes from the first 2n characters of text.
    static void hexStr2CharStr(const char* text, unsigned char* bytes, int n);
    // The bytes that are a tab, a line feed or in 32..127, in order.
    static std::string toString(const unsigned char* bytes, int n);

    // n must be a non-zero multiple of 16 (the cipher raises "Data not multiple of Block Size").
    static std::string encrypt(const char* bytes, int n);
    static std::string decrypt(const char* bytes, int n);
};
