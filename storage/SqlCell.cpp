#include "storage/SqlCell.h"

#include <cstdio>

std::unique_ptr<SqlCell> SqlCell::clone() const {
    return std::make_unique<SqlCell>(*this);
}

std::string SqlCell::toString() const {
    char real[64];
    std::snprintf(real, sizeof real, "%f", static_cast<double>(real_));
    return "cell: text(" + text_ + "), int(" + std::to_string(integer_) + "), real(" + real + "), bool(" +
           (boolean_ ? "1" : "0") + ")";
}
