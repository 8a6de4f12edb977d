/*
 * Looks for places where a level's hex text or its JSON would be read differently from what was
 * written, and returns one message for each. The two entry points are independent and keep no
 * state between calls. The JSON check makes a single SAX pass in which the handler only collects
 * root names and matrix strings; judging them and wording the messages comes after the parse has
 * succeeded. Both checks pass each kind of repeated problem through the same pair of capping
 * helpers, which share a counter owned by the caller.
 */
#include "tools/level/LevelCheck.h"

#include <rapidjson/reader.h>

#include <cctype>
#include <map>

namespace {
// Long runs of one kind of problem end in a count, so a damaged file does not flood the terminal.
constexpr size_t kShownPerKind = 10;

// Counts past the cap too, because addRest needs the full total: with 13 problems, ten are listed
// and addRest then adds "and 3 more". Call addRest once, after the loop, with the same counter.
void addCapped(std::vector<std::string>& problems, size_t& count, std::string problem) {
    if (++count <= kShownPerKind)
        problems.push_back(std::move(problem));
}

void addRest(std::vector<std::string>& problems, size_t count, const std::string& what) {
    if (count > kShownPerKind)
        problems.push_back("and " + std::to_string(count - kShownPerKind) + " more " + what);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // The unsigned type keeps bytes from 0x80 up positive, so the shift below gives a valid index
    // into kHex; a line feed comes out as \x0A.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool wholeNumber(const std::string& text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    // Rejects both the empty string and a lone "-". A leading "+" or a blank fails in the loop;
    // leading zeros pass and the size of the number is not checked.
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// Root member names and the string cells of every "matrix" member, from the SAX events. Nesting
// deeper than a level needs stops the parse, so the recursive parser cannot run out of stack.
class DocumentScan : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DocumentScan> {
public:
    static constexpr int kMaxDepth = 32;

    std::map<std::string, int> names;                   // root member -> occurrences
    std::vector<std::string> order;                     // root members in the order first seen
    std::vector<std::pair<size_t, std::string>> cells;  // index in "matrix" and its text

    bool Default() { return value(); }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        // Depth 2 is directly inside a root member's array or object, so strings nested deeper in
        // the matrix are not collected. The index is stored before value() advances it, which
        // makes cells count from 0.
        if (depth_ == 2 && inMatrix_)
            cells.emplace_back(index_, std::string(str, length));
        return value();
    }
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        if (depth_ == 1) {
            key_.assign(str, length);
            if (names[key_]++ == 0)
                order.push_back(key_);
        }
        return true;
    }
    bool StartObject() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    // key_ changes only at depth 1, so it still names the root member whose value is opening here.
    bool StartArray() { return open(depth_ == 1 && key_ == "matrix"); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    bool value() {
        if (depth_ == 2 && inMatrix_)
            ++index_;
        return true;
    }
    bool open(bool matrix) {
        // Must run before depth_ grows, so that a container inside the matrix takes up one index:
        // in [1,[2],"x"] the string is cell 2.
        value();
        if (++depth_ > kMaxDepth)
            return false;
        if (matrix) {
            inMatrix_ = true;
            index_ = 0;
        }
        return true;
    }
    bool close() {
        // Back at depth 1 the root member has ended; closing a container nested in the matrix
        // leaves the flag set.
        if (--depth_ == 1)
            inMatrix_ = false;
        return true;
    }

    int depth_ = 0;
    std::string key_;
    bool inMatrix_ = false;
    size_t index_ = 0;
};
}  // namespace

std::vector<std::string> LevelCheck::textProblems(const std::string& text) {
    std::vector<std::string> problems;
    size_t length = text.size();
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        --length;
    size_t bad = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            addCapped(problems, bad,
                      "character " + std::to_string(i + 1) + " of the hex text is " +
                          quoted(std::string(1, c)) + ", not an uppercase hex digit");
    }
    addRest(problems, bad, "characters that are not uppercase hex digits");
    if (length % 2 != 0)
        problems.push_back("the hex text has an odd number of characters (" + std::to_string(length) +
                           "): the last one is ignored");
    return problems;
}

std::vector<std::string> LevelCheck::documentProblems(const std::string& json) {
    std::string buffer = json;  // parsed in place
    // In-situ parsing overwrites the buffer while unescaping, hence the copy; the scan keeps its
    // own strings, not pointers into it.
    rapidjson::InsituStringStream stream(buffer.data());
    rapidjson::Reader reader;
    DocumentScan scan;
    if (reader.Parse<rapidjson::kParseInsituFlag>(stream, scan).IsError())
        return {};

    std::vector<std::string> problems;
    for (const std::string& name : scan.order) {
        const int times = scan.names[name];
        if (times > 1)
            problems.push_back("member " + quoted(name) + " appears " + std::to_string(times) +
                               " times (the game reads the first)");
    }
    size_t bad = 0;
    for (const auto& [index, text] : scan.cells) {
        if (!wholeNumber(text))
            addCapped(problems, bad,
                      "cell " + std::to_string(index) + " is " + quoted(text) + ", not a whole number");
    }
    addRest(problems, bad, "cells that are not whole numbers");
    return problems;
}
