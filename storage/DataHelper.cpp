/*
 * Converts text and ints to Base64 text and back; an int travels as its decimal digits, so 42 is
 * encoded as "NDI=" and read back through decrypt() and leadingInt().
 */
#include "storage/DataHelper.h"

#include <cctype>
#include <climits>

#include "storage/Base64.h"

std::string DataHelper::encrypt(const std::string& text) {
    return util::base64_encode(text);
}

std::string DataHelper::encrypt(int value) {
    return util::base64_encode(std::to_string(value));
}

std::string DataHelper::decrypt(const std::string& text) {
    return util::base64_decode(text);
}

int DataHelper::decryptToInt(const std::string& text) {
    if (text.empty())
        return 0;
    return leadingInt(decrypt(text));
}

int DataHelper::leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps value from overflowing however long the text is. The cap
        // is one above INT_MAX so that "-2147483648" still reaches INT_MIN, while the same digits
        // without the sign end as INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
