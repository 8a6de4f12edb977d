#pragma once

#include <locale>
#include <string>

// Number punctuation for stream output: "," between groups of three digits.
class comma_numpunct : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\03"; }
};
