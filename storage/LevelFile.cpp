/*
 * Turns a protected level text into a checked LevelFile and a level back into text. Reading goes
 * from decodeText(), which undoes the hex digits and the encryption, to fromJson(), which parses
 * the document into a LevelDocument and takes over member by member; the first problem ends the
 * reading with a reason and no level. toJson() and encodeText() go the other way.
 * contentProblems() reports what reading lets through, such as an odd number of equal pictures,
 * and fillRandomCells() replaces random cells by pairs of pictures.
 */
#include "storage/LevelFile.h"

#include <rapidjson/reader.h>

#include <cctype>
#include <map>
#include <utility>

#include "engine/system/Log.h"
#include "storage/DataHelper.h"
#include "storage/JsonText.h"
#include "storage/RijndaelHelper.h"

namespace {
// Returning nullopt_t lets a caller log, pass on the reason and leave in one statement, whatever
// its optional holds. problem may be null.
std::nullopt_t fail(const std::string& reason, std::string* problem) {
    MLOG_WARN("cannot read level: %s", reason.c_str());
    if (problem)
        *problem = reason;
    return std::nullopt;
}

// A background is a plain file name of the game's pictures: it must not lead out of their folder.
bool plainFileName(const std::string& name) {
    // The two dot names need their own test, because the characters allowed below include the dot.
    // Separators are not among them, so no path gets through.
    if (name.empty() || name.size() > 128 || name == "." || name == "..")
        return false;
    // Unsigned, since std::isalnum is undefined for negative values other than EOF.
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-'))
            return false;
    }
    return true;
}

// The parser descends recursively: a deep nest of brackets would run it out of stack, so such a
// text is refused before parsing. A level document nests two levels deep.
constexpr int kMaxNesting = 32;

// Counts open brackets in one pass without recursion, leaving out those inside strings. The 33rd
// bracket open at once is refused. A stray closing bracket can take depth below zero, but the
// parser stops at it with an error.
bool nestsTooDeep(const std::string& json) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// What the reader looks at in a level document, gathered from RapidJSON's SAX events: the kind of
// the root, each root member by name (the first of a repeated name, as a lookup by name finds it)
// and the entries of "matrix". The text is parsed in place, so neither the parser nor a DOM keeps a
// stack of its own: RapidJSON's lazily allocated stack does pointer arithmetic on null on its first
// push, which the undefined-behaviour sanitizer reports.
class LevelDocument : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LevelDocument> {
public:
    // Int is a whole number that fits an int; other numbers, fractions and larger ones alike, are
    // Number.
    enum class Kind { Null, Bool, Int, Number, String, Array, Object };
    // number has a meaning for Int only and text for String only; for other kinds they keep their
    // defaults.
    struct Value {
        Kind kind = Kind::Null;
        int number = 0;
        std::string text;
        std::vector<Value> items;  // entries of "matrix" only
    };

    // nullopt and the parser's error offset when json is not one JSON value.
    static std::optional<LevelDocument> parse(const std::string& json, size_t& errorOffset) {
        // Parsing in place overwrites the buffer, hence the copy: the caller's text stays as it
        // was.
        std::string buffer = json;  // parsed in place; data() ends with a zero byte
        rapidjson::InsituStringStream stream(buffer.data());
        rapidjson::Reader reader;
        LevelDocument doc;
        const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseInsituFlag>(stream, doc);
        if (result.IsError()) {
            errorOffset = result.Offset();
            return std::nullopt;
        }
        return doc;
    }

    Kind rootKind() const { return root_; }
    // The pointer leads into this document and is valid only as long as the document lives.
    const Value* find(const std::string& name) const {
        auto it = members_.find(name);
        return it == members_.end() ? nullptr : &it->second;
    }

    // SAX events.
    bool Null() { return add(Kind::Null); }
    bool Bool(bool) { return add(Kind::Bool); }
    bool Int(int i) { return add(Kind::Int, i); }
    // RapidJSON reports non-negative whole numbers as unsigned, so an ordinary 48 arrives here.
    // 3000000000 does not fit an int and becomes Number, which readInt() refuses instead of taking
    // a wrapped value.
    bool Uint(unsigned u) { return fits(u) ? add(Kind::Int, static_cast<int>(u)) : add(Kind::Number); }
    bool Int64(std::int64_t i) { return fits(i) ? add(Kind::Int, static_cast<int>(i)) : add(Kind::Number); }
    bool Uint64(std::uint64_t u) { return fits(u) ? add(Kind::Int, static_cast<int>(u)) : add(Kind::Number); }
    // A number written with a fraction counts as Number even when it is whole: 60.0 is not
    // accepted where an integer is asked for.
    bool Double(double) { return add(Kind::Number); }
    // The text is copied because str points into the buffer, which is gone when parse() returns.
    bool String(const char* str, rapidjson::SizeType length, bool) {
        return add(Kind::String, 0, std::string(str, length));
    }
    // The name arrives before its value, so add() finds it in key_. Names inside nested objects
    // are of no interest.
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        if (depth_ == 1)
            key_.assign(str, length);
        return true;
    }
    bool StartObject() { return open(Kind::Object); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Kind::Array); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    template <typename T>
    static bool fits(T n) {
        return std::in_range<int>(n);
    }

    // A value at the current depth: the root, a root member or an entry of "matrix".
    bool add(Kind kind, int number = 0, std::string text = {}) {
        // For {"matrix":["3","-2"]} the object arrives at depth 0 and sets the root kind, the
        // array at depth 1 and becomes the member, and the two strings at depth 2 and become its
        // items. Anything deeper is dropped.
        Value value{kind, number, std::move(text), {}};
        if (depth_ == 0) {
            root_ = kind;
        } else if (depth_ == 1) {
            // A "matrix" that is a plain value has no closing bracket to clear the pointer, so the
            // next member does it; otherwise the entries of a later array would land in it.
            current_ = nullptr;
            if (root_ == Kind::Object && members_.count(key_) == 0) {
                // The address stays valid while further members are added, since std::map does not
                // move its elements. For a repeated "matrix" current_ stays null, so the second
                // one's entries are not mixed in.
                Value& stored = members_.emplace(key_, std::move(value)).first->second;
                if (key_ == "matrix")
                    current_ = &stored;
            }
        } else if (depth_ == 2 && current_) {
            // A nested array or object is kept as one entry of its kind, which fromJson() then
            // refuses as not a string.
            current_->items.push_back(std::move(value));
        }
        return true;
    }
    bool open(Kind kind) {
        // Added before depth_ grows, because the container itself belongs to the level it opens
        // on.
        add(kind);
        ++depth_;
        return true;
    }
    bool close() {
        // Back at depth 1 a root member has just ended, and with it the entries of "matrix".
        if (--depth_ == 1)
            current_ = nullptr;
        return true;
    }

    Kind root_ = Kind::Null;
    int depth_ = 0;
    std::string key_;
    std::map<std::string, Value> members_;
    Value* current_ = nullptr;  // the "matrix" member while its entries arrive
};

const char* kindName(LevelDocument::Kind kind) {
    switch (kind) {
        case LevelDocument::Kind::String:
            return "a string";
        case LevelDocument::Kind::Int:
            return "an integer";
        case LevelDocument::Kind::Array:
            return "an array";
        default:
            return "of another type";
    }
}

// The member called name when it is there and of the kind asked for; null, with the reason, otherwise.
const LevelDocument::Value* member(const LevelDocument& doc, const char* name, LevelDocument::Kind kind,
                                   std::string& reason) {
    const LevelDocument::Value* value = doc.find(name);
    if (!value) {
        reason = std::string("member \"") + name + "\" is missing";
        return nullptr;
    }
    if (value->kind != kind) {
        reason = std::string("member \"") + name + "\" is not " + kindName(kind);
        return nullptr;
    }
    return value;
}

// Both bounds are included. out is written only on success; on failure reason says whether the
// member is missing, of another kind or out of range.
bool readInt(const LevelDocument& doc, const char* name, int low, int high, int& out, std::string& reason) {
    const LevelDocument::Value* value = member(doc, name, LevelDocument::Kind::Int, reason);
    if (!value)
        return false;
    const int v = value->number;
    if (v < low || v > high) {
        reason = std::string("member \"") + name + "\" is " + std::to_string(v) + ", outside " +
                 std::to_string(low) + ".." + std::to_string(high);
        return false;
    }
    out = v;
    return true;
}

}  // namespace

LevelFile::LevelFile(std::string background, int time, int time3Star, int time2Star, int rows, int columns,
                     std::vector<int> matrix)
    : background_(std::move(background)),
      time_(time),
      time3Star_(time3Star),
      time2Star_(time2Star),
      rows_(rows),
      columns_(columns),
      matrix_(std::move(matrix)) {}

std::optional<std::string> LevelFile::decodeText(const std::string& text, std::string* problem) {
    // The size is tested before any decoding, so an oversized text costs no further work.
    if (text.size() > kMaxTextSize)
        return fail("text of " + std::to_string(text.size()) + " bytes is too long", problem);
    // Line ends or blanks after the digits (an edited file) carry no data.
    size_t length = text.size();
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        --length;
    // Two hex digits make a byte: 64 digits give 32 bytes, two blocks, while 40 digits give 20
    // bytes and are refused.
    const size_t n = length / 2;
    if (n == 0 || n % 16 != 0)
        return fail("text gives " + std::to_string(n) + " bytes, not a whole number of 16-byte blocks",
                    problem);
    std::string bytes(n, '\0');
    RijndaelHelper::hexStr2CharStr(text.data(), reinterpret_cast<unsigned char*>(bytes.data()),
                                   static_cast<int>(n));
    return RijndaelHelper::decrypt(bytes.data(), static_cast<int>(n));
}

// Pads with zero bytes up to whole 16-byte blocks: 20 bytes become 32, 32 stay 32 without an extra
// block, and an empty text becomes one block of 16.
std::string LevelFile::encodeText(const std::string& json) {
    std::string plain = json;
    plain.resize((plain.size() / 16 + (plain.size() % 16 != 0 || plain.empty() ? 1 : 0)) * 16, '\0');
    return RijndaelHelper::encrypt(plain.data(), static_cast<int>(plain.size()));
}

std::optional<LevelFile> LevelFile::fromProtectedText(const std::string& text, std::string* problem) {
    auto json = decodeText(text, problem);
    if (!json)
        return std::nullopt;
    return fromJson(*json, problem);
}

// Size and nesting are tested before the parser runs, since they limit what it has to cope with.
// The level is returned only when each check has passed, so a caller does not see a half-filled
// one.
std::optional<LevelFile> LevelFile::fromJson(const std::string& json, std::string* problem) {
    if (json.size() > kMaxTextSize)
        return fail("document of " + std::to_string(json.size()) + " bytes is too long", problem);
    if (nestsTooDeep(json))
        return fail("the document nests deeper than " + std::to_string(kMaxNesting) + " levels", problem);
    size_t errorOffset = 0;
    const auto doc = LevelDocument::parse(json, errorOffset);
    if (!doc)
        return fail("not a JSON document (error at offset " + std::to_string(errorOffset) + ")", problem);
    if (doc->rootKind() != LevelDocument::Kind::Object)
        return fail("the document is not a JSON object", problem);
    const LevelDocument& root = *doc;

    LevelFile level;
    std::string reason;
    const LevelDocument::Value* bg = member(root, "background", LevelDocument::Kind::String, reason);
    if (!bg)
        return fail(reason, problem);
    level.background_ = bg->text;
    if (!plainFileName(level.background_))
        return fail("member \"background\" is not a plain file name", problem);

    // The chain stops at the first failure, so reason belongs to that member. Star times may be 0,
    // but the time limit and both sides must be at least 1. Whether the star times are in order is
    // left to contentProblems().
    if (!readInt(root, "time", 1, kMaxTime, level.time_, reason) ||
        !readInt(root, "time3star", 0, kMaxTime, level.time3Star_, reason) ||
        !readInt(root, "time2star", 0, kMaxTime, level.time2Star_, reason) ||
        !readInt(root, "row", 1, kMaxSide, level.rows_, reason) ||
        !readInt(root, "column", 1, kMaxSide, level.columns_, reason))
        return fail(reason, problem);

    const LevelDocument::Value* matrix = member(root, "matrix", LevelDocument::Kind::Array, reason);
    if (!matrix)
        return fail(reason, problem);
    const auto& cells = matrix->items;
    // The matrix is one flat list, so its length must be the product of the sides: 8 rows of 12
    // columns need 96 cells.
    const size_t expected = static_cast<size_t>(level.rows_) * static_cast<size_t>(level.columns_);
    if (cells.size() != expected)
        return fail("\"matrix\" has " + std::to_string(cells.size()) + " cells, " +
                        std::to_string(level.rows_) + " x " + std::to_string(level.columns_) + " needs " +
                        std::to_string(expected),
                    problem);
    level.matrix_.reserve(expected);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].kind != LevelDocument::Kind::String)
            return fail("cell " + std::to_string(i) + " is not a string", problem);
        // Cells are numbers written as strings. -2 marks a random cell and 0 to 19 are pictures,
        // so the range test protects code that uses the value as a picture index.
        const int v = DataHelper::leadingInt(cells[i].text);
        if (v < kRandomCell || v >= kPictureCount)
            return fail("cell " + std::to_string(i) + " holds " + std::to_string(v) + ", outside -2..19",
                        problem);
        level.matrix_.push_back(v);
    }
    return level;
}

std::string LevelFile::toJson() const {
    std::string out = "{\"background\":";
    JsonText::appendQuoted(out, background_);
    out += ",\"time\":" + std::to_string(time_);
    out += ",\"time3star\":" + std::to_string(time3Star_);
    out += ",\"time2star\":" + std::to_string(time2Star_);
    out += ",\"row\":" + std::to_string(rows_);
    out += ",\"column\":" + std::to_string(columns_);
    out += ",\"matrix\":[";
    for (size_t i = 0; i < matrix_.size(); ++i) {
        if (i > 0)
            out += ',';
        // Quoted although it is a number, because fromJson() refuses cells that are not strings.
        JsonText::appendQuoted(out, std::to_string(matrix_[i]));
    }
    out += "]}";
    return out;
}

// Gathers all the problems instead of stopping at the first; an empty list means none was found.
// Three cells of picture 5 give one entry, four give none.
std::vector<std::string> LevelFile::contentProblems() const {
    std::vector<std::string> problems;
    int counts[kPictureCount] = {};
    int random = 0;
    for (int v : matrix_) {
        // Random and empty cells are no pictures and must not be used as an index into counts.
        if (v >= 0 && v < kPictureCount)
            ++counts[v];
        if (v == kRandomCell)
            ++random;
    }
    for (int p = 0; p < kPictureCount; ++p) {
        if (counts[p] % 2 != 0)
            problems.push_back("picture " + std::to_string(p) + " occurs " + std::to_string(counts[p]) +
                               " times, not an even number");
    }
    // fillRandomCells() gives out pictures two at a time, so an even number of random cells keeps
    // the picture counts even, while an odd one leaves a cell over.
    if (random % 2 != 0)
        problems.push_back(std::to_string(random) + " random cells, not an even number");
    // Equal times pass: 30, 60 and 90 are in order, as are 60, 60 and 60, but 60, 30 and 90 are
    // reported.
    if (time3Star_ > time2Star_ || time2Star_ > time_)
        problems.push_back("star times " + std::to_string(time3Star_) + " and " + std::to_string(time2Star_) +
                           " are not in order below the time limit " + std::to_string(time_));
    return problems;
}

// Works on its own copy and returns it. below(n) must give a number under n, as the results serve
// as indexes. The order of these calls decides the board, so changing it gives another board for
// the same sequence of numbers.
std::vector<int> LevelFile::fillRandomCells(std::vector<int> cells, const RandomBelow& below) {
    int counts[kPictureCount] = {};
    std::vector<size_t> random;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int v = cells[i];
        // Fixed pictures count as well, so the random pairs favour pictures the board has few of.
        if (v >= 0 && v < kPictureCount)
            ++counts[v];
        if (v == kRandomCell)
            random.push_back(i);
    }
    auto pictureForPair = [&counts, &below]() {
        const int start = static_cast<int>(below(kPictureCount));
        // Searches down from a random start, then up from the one above it, for a picture with at
        // most 3 cells. With start 7, four cells of picture 7 and two of picture 6, it picks 6,
        // which then has four.
        for (int p = start; p >= 0; --p)
            if (counts[p] <= 3)
                return p;
        for (int p = start + 1; p < kPictureCount; ++p)
            if (counts[p] <= 3)
                return p;
        // With more than 3 cells of each picture there is none to give, and the pair becomes empty
        // cells.
        return kEmptyCell;
    };
    auto takeOne = [&random, &below]() {
        // Needs at least one cell left in the list. The chosen one is removed, so it cannot be
        // drawn twice.
        const size_t k = below(static_cast<std::uint32_t>(random.size()));
        const size_t cell = random[k];
        random.erase(random.begin() + static_cast<std::ptrdiff_t>(k));
        return cell;
    };
    // Each pass uses up two cells, so the loop ends with none left or a single one.
    while (random.size() >= 2) {
        const int picture = pictureForPair();
        if (picture != kEmptyCell)
            counts[picture] += 2;
        cells[takeOne()] = picture;
        cells[takeOne()] = picture;
    }
    // A single cell has no partner, and a picture there would make its count odd. Of three random
    // cells two get a picture and the third is emptied.
    if (!random.empty()) {
        MLOG_WARN("odd random cell %d stays empty", static_cast<int>(random.front()));
        cells[random.front()] = kEmptyCell;
    }
    return cells;
}
