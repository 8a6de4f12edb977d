#pragma once

#include <string>

// JSON text written by hand, for the few places that write JSON (level documents, analytics lines):
// RapidJSON's writer would need its internal stack, whose first push adds an offset to a null pointer.
class JsonText {
public:
    // Appends text as a JSON string literal, quotes included, escaped as RapidJSON's writer escapes
    // (quote, backslash, control bytes); other bytes pass as they are.
    static void appendQuoted(std::string& out, const std::string& text);
};
