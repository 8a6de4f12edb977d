#pragma once

// Column types of the table model; the numbers also travel as plain ints (setColumnTypes).
enum class SqlType : int {
    Text = 1,
    Integer = 2,
    Real = 3,
    Boolean = 5,
};
