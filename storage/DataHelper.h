#pragma once

#include <string>

// The protected value: the Base64 text of a plain text, or of a number's decimal digits.
class DataHelper {
public:
    static std::string encrypt(const std::string& text);
    static std::string encrypt(int value);
    static std::string decrypt(const std::string& text);
    // 0 for an empty text; otherwise the decoded text read as a decimal integer (leading blanks,
    // an optional sign, digits up to the first non-digit; no digits give 0).
    static int decryptToInt(const std::string& text);

    // The decimal reading above on a plain text (the level file's cells use it too); saturates
    // at the int range.
    static int leadingInt(const std::string& text);
};
