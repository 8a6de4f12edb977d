#pragma once

#include <locale>
#include <sstream>
#include <string>

#include "widgets/comma_numpunct.h"

class TextUtil {
public:
    // Decimal text with "," between groups of three digits from the right: 1234567 -> "1,234,567".
    template <typename T>
    static std::string formatWithCommas(T value) {
        std::ostringstream out;
        out.imbue(commaLocale());
        out << value;
        return out.str();
    }

private:
    static const std::locale& commaLocale();
};
