/*
 * Writes a string as a JSON literal in one pass over its bytes, appending to the caller's text.
 */
#include "storage/JsonText.h"

void JsonText::appendQuoted(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    // Read as unsigned: a UTF-8 byte such as 0xC3 could otherwise be negative and fall under the
    // control-byte test.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}
