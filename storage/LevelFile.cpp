#include "storage/LevelFile.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>

#include "engine/system/Log.h"
#include "storage/DataHelper.h"
#include "storage/RijndaelHelper.h"

namespace {
std::nullopt_t fail(const std::string& reason, std::string* problem) {
    MLOG("cannot read level: %s", reason.c_str());
    if (problem)
        *problem = reason;
    return std::nullopt;
}

// A background is a plain file name of the game's pictures: it must not lead out of their folder.
bool plainFileName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..")
        return false;
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-'))
            return false;
    }
    return true;
}

// The parser descends recursively: a deep nest of brackets would run it out of stack, so such a
// text is refused before parsing. A level document nests two levels deep.
constexpr int kMaxNesting = 32;

bool nestsTooDeep(const std::string& json) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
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

// The member called name when it is there and of the kind is() tests; null, with the reason, otherwise.
const rapidjson::Value* member(const rapidjson::Value& doc, const char* name,
                               bool (rapidjson::Value::*is)() const, const char* kind, std::string& reason) {
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd()) {
        reason = std::string("member \"") + name + "\" is missing";
        return nullptr;
    }
    if (!(it->value.*is)()) {
        reason = std::string("member \"") + name + "\" is not " + kind;
        return nullptr;
    }
    return &it->value;
}

bool readInt(const rapidjson::Value& doc, const char* name, int low, int high, int& out,
             std::string& reason) {
    const rapidjson::Value* value = member(doc, name, &rapidjson::Value::IsInt, "an integer", reason);
    if (!value)
        return false;
    int v = value->GetInt();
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
    if (text.size() > kMaxTextSize)
        return fail("text of " + std::to_string(text.size()) + " bytes is too long", problem);
    // Line ends or blanks after the digits (an edited file) carry no data.
    size_t length = text.size();
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))
        --length;
    const size_t n = length / 2;
    if (n == 0 || n % 16 != 0)
        return fail("text gives " + std::to_string(n) + " bytes, not a whole number of 16-byte blocks",
                    problem);
    std::string bytes(n, '\0');
    RijndaelHelper::hexStr2CharStr(text.data(), reinterpret_cast<unsigned char*>(bytes.data()),
                                   static_cast<int>(n));
    return RijndaelHelper::decrypt(bytes.data(), static_cast<int>(n));
}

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

std::optional<LevelFile> LevelFile::fromJson(const std::string& json, std::string* problem) {
    if (json.size() > kMaxTextSize)
        return fail("document of " + std::to_string(json.size()) + " bytes is too long", problem);
    if (nestsTooDeep(json))
        return fail("the document nests deeper than " + std::to_string(kMaxNesting) + " levels", problem);
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError())
        return fail("not a JSON document (error at offset " + std::to_string(doc.GetErrorOffset()) + ")",
                    problem);
    if (!doc.IsObject())
        return fail("the document is not a JSON object", problem);
    const rapidjson::Value& root = doc;

    LevelFile level;
    std::string reason;
    const rapidjson::Value* bg = member(root, "background", &rapidjson::Value::IsString, "a string", reason);
    if (!bg)
        return fail(reason, problem);
    level.background_.assign(bg->GetString(), bg->GetStringLength());
    if (!plainFileName(level.background_))
        return fail("member \"background\" is not a plain file name", problem);

    if (!readInt(root, "time", 1, kMaxTime, level.time_, reason) ||
        !readInt(root, "time3star", 0, kMaxTime, level.time3Star_, reason) ||
        !readInt(root, "time2star", 0, kMaxTime, level.time2Star_, reason) ||
        !readInt(root, "row", 1, kMaxSide, level.rows_, reason) ||
        !readInt(root, "column", 1, kMaxSide, level.columns_, reason))
        return fail(reason, problem);

    const rapidjson::Value* matrix = member(root, "matrix", &rapidjson::Value::IsArray, "an array", reason);
    if (!matrix)
        return fail(reason, problem);
    const auto& cells = *matrix;
    const size_t expected = static_cast<size_t>(level.rows_) * static_cast<size_t>(level.columns_);
    if (cells.Size() != expected)
        return fail("\"matrix\" has " + std::to_string(cells.Size()) + " cells, " +
                        std::to_string(level.rows_) + " x " + std::to_string(level.columns_) + " needs " +
                        std::to_string(expected),
                    problem);
    level.matrix_.reserve(expected);
    for (rapidjson::SizeType i = 0; i < cells.Size(); ++i) {
        if (!cells[i].IsString())
            return fail("cell " + std::to_string(i) + " is not a string", problem);
        int v = DataHelper::leadingInt(std::string(cells[i].GetString(), cells[i].GetStringLength()));
        if (v < kRandomCell || v >= kPictureCount)
            return fail("cell " + std::to_string(i) + " holds " + std::to_string(v) + ", outside -2..19",
                        problem);
        level.matrix_.push_back(v);
    }
    return level;
}

std::string LevelFile::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("background");
    w.String(background_.c_str(), static_cast<rapidjson::SizeType>(background_.size()));
    w.Key("time");
    w.Int(time_);
    w.Key("time3star");
    w.Int(time3Star_);
    w.Key("time2star");
    w.Int(time2Star_);
    w.Key("row");
    w.Int(rows_);
    w.Key("column");
    w.Int(columns_);
    w.Key("matrix");
    w.StartArray();
    for (int v : matrix_)
        w.String(std::to_string(v).c_str());
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

std::vector<std::string> LevelFile::contentProblems() const {
    std::vector<std::string> problems;
    int counts[kPictureCount] = {};
    int random = 0;
    for (int v : matrix_) {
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
    if (random % 2 != 0)
        problems.push_back(std::to_string(random) + " random cells, not an even number");
    if (time3Star_ > time2Star_ || time2Star_ > time_)
        problems.push_back("star times " + std::to_string(time3Star_) + " and " + std::to_string(time2Star_) +
                           " are not in order below the time limit " + std::to_string(time_));
    return problems;
}

std::vector<int> LevelFile::fillRandomCells(std::vector<int> cells, const RandomBelow& below) {
    int counts[kPictureCount] = {};
    std::vector<size_t> random;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int v = cells[i];
        if (v >= 0 && v < kPictureCount)
            ++counts[v];
        if (v == kRandomCell)
            random.push_back(i);
    }
    auto pictureForPair = [&counts, &below]() {
        const int start = static_cast<int>(below(kPictureCount));
        for (int p = start; p >= 0; --p)
            if (counts[p] <= 3)
                return p;
        for (int p = start + 1; p < kPictureCount; ++p)
            if (counts[p] <= 3)
                return p;
        return kEmptyCell;
    };
    auto takeOne = [&random, &below]() {
        const size_t k = below(static_cast<std::uint32_t>(random.size()));
        const size_t cell = random[k];
        random.erase(random.begin() + static_cast<std::ptrdiff_t>(k));
        return cell;
    };
    while (random.size() >= 2) {
        const int picture = pictureForPair();
        if (picture != kEmptyCell)
            counts[picture] += 2;
        cells[takeOne()] = picture;
        cells[takeOne()] = picture;
    }
    if (!random.empty()) {
        MLOG("odd random cell %d stays empty", static_cast<int>(random.front()));
        cells[random.front()] = kEmptyCell;
    }
    return cells;
}
