/*
 * Encrypts level text to hex digits, decrypts it, and converts between bytes and hex. The two
 * directions differ in form: encrypt takes plain bytes and returns hex, while decrypt takes raw
 * cipher bytes, so hex text has to go through hexStr2CharStr first. Both pass their result through
 * toString, which drops the bytes that keep refuses.
 */
#include "storage/RijndaelHelper.h"

#include <vector>

#include "storage/CRijndael.h"

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
constexpr char kZeroChain[16] = {};

bool keep(unsigned char c) {
    return c == 9 || c == 10 || (c >= 32 && c <= 127);
}
}  // namespace

void RijndaelHelper::char2Hex(unsigned char byte, char* out) {
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 0x0F];
    out[2] = '\0';
}

void RijndaelHelper::hex2Char(const char* text, unsigned char& byte) {
    // Text without a valid first digit gives 0; "7G" gives 7 and "A5" gives 10 * 16 + 5 = 165.
    // Lowercase a-f stop the reading too.
    unsigned value = 0;
    for (int i = 0; i < 2; ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
    }
    byte = static_cast<unsigned char>(value);
}

void RijndaelHelper::charStr2HexStr(const unsigned char* bytes, char* out, int n) {
    // Each call also writes a terminator that the next pair overwrites, so out needs room for 2n +
    // 1 characters.
    for (int i = 0; i < n; ++i)
        char2Hex(bytes[i], out + 2 * i);
    out[2 * (n > 0 ? n : 0)] = '\0';
}

void RijndaelHelper::hexStr2CharStr(const char* text, unsigned char* bytes, int n) {
    for (int i = 0; i < n; ++i)
        hex2Char(text + 2 * i, bytes[i]);
}

std::string RijndaelHelper::toString(const unsigned char* bytes, int n) {
    std::string out;
    out.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        if (keep(bytes[i]))
            out += static_cast<char>(bytes[i]);
    return out;
}

std::string RijndaelHelper::encrypt(const char* bytes, int n) {
    CRijndael cipher;
    cipher.MakeKey(SESSION_KEY, kZeroChain, 16, 16);
    std::vector<char> result(static_cast<size_t>(n > 0 ? n : 0));
    cipher.Encrypt(bytes, result.data(), static_cast<size_t>(n > 0 ? n : 0), CRijndael::CBC);
    std::vector<char> hex(2 * result.size() + 1);
    charStr2HexStr(reinterpret_cast<const unsigned char*>(result.data()), hex.data(), n);
    // Hex digits all pass the filter, so 16 input bytes give 32 characters.
    return toString(reinterpret_cast<const unsigned char*>(hex.data()), 2 * n);
}

std::string RijndaelHelper::decrypt(const char* bytes, int n) {
    CRijndael cipher;
    cipher.MakeKey(SESSION_KEY, kZeroChain, 16, 16);
    std::vector<char> result(static_cast<size_t>(n > 0 ? n : 0));
    cipher.Decrypt(bytes, result.data(), static_cast<size_t>(n > 0 ? n : 0), CRijndael::CBC);
    // Zero bytes used as padding vanish here, and so do carriage returns and bytes above 127.
    return toString(reinterpret_cast<const unsigned char*>(result.data()), n);
}
