/*
 * Copies a table cell and formats its values as text.
 */
#include "storage/SqlCell.h"

#include <cstdio>

std::unique_ptr<SqlCell> SqlCell::clone() const {
    return std::make_unique<SqlCell>(*this);
}

std::string SqlCell::realText(float value) {
    // The longest float takes 47 characters: a sign, 39 digits, the point and six decimals.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::string SqlCell::toString() const {
    return "cell: text(" + text_ + "), int(" + std::to_string(integer_) + "), real(" + realText(real_) +
           "), bool(" + (boolean_ ? "1" : "0") + ")";
}
