/*
 * Fetches one '#'-separated text from the content server, checks it, takes its fields over as game
 * settings and tells the listeners. getInstance() builds the single object on first use and sends
 * the request; the answer reaches onHttpRequestCompleted(), where the whole text must pass
 * isUsableServerText() before applyServerText() takes a field from it. Failure and success both
 * end in reportLoaded(), so a waiting listener hears of either. Two settings, the number of levels
 * and the level-set version, also have saved copies that give the starting values of a later run.
 */
#include "storage/GameConfig.h"

#include <cstdint>
#include <memory>

#include "BuildSettings.h"
#include "engine/net/HttpClient.h"
#include "engine/system/Log.h"
#include "services/HostBridge.h"
#include "storage/DBHelper.h"
#include "storage/DataHelper.h"
#include "storage/MapLoader.h"
#include "storage/MapManager.h"
#include "storage/RijndaelHelper.h"

namespace {

constexpr const char* kNumberOfLevelsKey = "number-of-levels";
constexpr const char* kMapVersionKey = "map-version";
constexpr const char* kRequestTag = "SFS_CONFIG";

// Returns the pointer by reference, so getInstance() can fill the slot and resetForTests() can
// empty it.
GameConfig*& instanceSlot() {
    static GameConfig* instance = nullptr;
    return instance;
}

std::string& serverUrlSlot() {
    static std::string url = build::kContentServerUrl;
    return url;
}

// Server text in a log line: printable ASCII kept, the rest as \xNN, long texts cut.
std::string printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < 64; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped as well, so a literal "\x" in the text cannot be mistaken for
        // an escaped byte in the log.
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[3];
            RijndaelHelper::char2Hex(c, hex);
            out += "\\x";
            out += hex;
        }
    }
    if (text.size() > 64)
        out += "...";
    return out;
}

}  // namespace

void GameConfig::setContentServerUrl(const std::string& url) {
    std::string value = url;
    // rfind with position 0 matches only at the very start, which makes it a prefix test. It is
    // case-sensitive: an address starting with "HTTP" is refused.
    if (!value.empty() && value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0 &&
        value.rfind("file://", 0) != 0) {
        MLOG_WARN("content server address refused (not http, https or file): %s", printable(value).c_str());
        value.clear();
    }
    // getConfigUrl() appends the file name directly, so the slash must be there. An empty value
    // stays empty, because that is the sign for "no server".
    if (!value.empty() && value.back() != '/')
        value += '/';
    serverUrlSlot() = value;
}

const std::string& GameConfig::getContentServerUrl() {
    return serverUrlSlot();
}

std::string GameConfig::getConfigUrl() {
    // Without a server there is nothing to ask; the empty address fails at once in the client.
    return getContentServerUrl().empty() ? std::string() : getContentServerUrl() + kConfigFileName;
}

GameConfig* GameConfig::getInstance() {
    GameConfig*& slot = instanceSlot();
    if (!slot) {
        // The slot is filled before the request goes out, so a getInstance() call reached from
        // there finds this object instead of building a second one.
        slot = new GameConfig();
        slot->retain();  // lives for the rest of the process
        slot->updateConfigFromServer();
    }
    return slot;
}

// Gives back the reference getInstance() took and empties the slot, so the next getInstance()
// starts from the beginning.
void GameConfig::resetForTests() {
    GameConfig*& slot = instanceSlot();
    if (slot)
        slot->release();
    slot = nullptr;
    MapManager::setNumberOfLevelsSource(nullptr);  // else the level map would build a new one at once
}

GameConfig::GameConfig() {
    isInReview_ = true;
    numberOfHelp_ = 2;
    levelPrefix_ = kDefaultLevelPrefix;
    reviewVersion_.clear();
    // The saved version is what applyServerText() compares the server's with. On a first run it is
    // "0.0", so a server version of "1.0" counts as a change.
    mapVersion_ = DBHelper::getString(kMapVersionKey, "0.0");
    MLOG("CONFIG_URL = %s", getConfigUrl().c_str());
    currentGameVersion_ = "Unknown";
    if (auto version = HostBridge::getInstance()->getGameVersion())
        currentGameVersion_ = *version;
    // The level map counts levels with the configuration's number, but offers none whose file no
    // source holds: a configuration that claims more levels than exist would strand the player.
    MapManager::setNumberOfLevelsSource([] {
        // The configuration is looked up when the level map asks, not when the lambda is made, so
        // a number that arrives later from the server counts too. During construction the slot is
        // still empty, and getInstance() would build another object.
        const int claimed = GameConfig::getInstance()->getNumberOfLevels();
        return MapLoader::getInstance()->getDelegate()->heldLevels(claimed);
    });
}

// Changes the number in memory and in the store. applyServerText() bypasses this method on purpose
// of its own line below, so the server's number does not outlive the run.
void GameConfig::setNumberOfLevels(int n) {
    numberOfLevels_ = n;
    DBHelper::saveInt(kNumberOfLevelsKey, n);
}

void GameConfig::setMapVersion(const std::string& version) {
    mapVersion_ = version;
    DBHelper::saveString(kMapVersionKey, version);
}

// Sets the values a game without an answer runs on. The level prefix, review version, game version
// and map version are left as they are.
void GameConfig::resetDefaultConfigData() {
    numberOfLevels_ = DBHelper::getInt(kNumberOfLevelsKey, kDefaultNumberOfLevels);
    chartboostInterstitialPercent_ = 50;
    admobInterstitialPercent_ = 50;
    isGotServerConfig_ = false;
    invite_ = true;
    numberOfHelp_ = 2;
    isInReview_ = false;
}

// The reset comes before the request, so a failed or refused answer leaves these defaults in
// force.
void GameConfig::updateConfigFromServer() {
    resetDefaultConfigData();
    request_ = engine::HttpClient::getInstance()->get(
        getConfigUrl(), kRequestTag,
        [this](engine::HttpClient& client, const engine::HttpResponse& response) {
            // The client hands over references, so the null check in onHttpRequestCompleted()
            // matters only to direct callers.
            onHttpRequestCompleted(&client, &response);
        },
        kRequestBudget);
}

// Each way out reports exactly once: the failures through informCheckingInternetConnection(), the
// success with the result of applyServerText().
void GameConfig::onHttpRequestCompleted(engine::HttpClient*, const engine::HttpResponse* response) {
    if (!response) {
        MLOG_WARN("Load config failed!");
        informCheckingInternetConnection();
        return;
    }
    if (!response->tag.empty())
        MLOG("%s completed!", response->tag.c_str());
    if (!response->succeeded) {
        // Without a content server the request was bound to fail: nothing to warn about.
        const auto level =
            getContentServerUrl().empty() ? engine::Log::Level::Info : engine::Log::Level::Warning;
        engine::Log::write(level, "Load config response failed");
        engine::Log::write(level, "error buffer: %s", response->errorBuffer.c_str());
        informCheckingInternetConnection();
        return;
    }
    // Copied by length, so a zero byte in the body stays in the text and is then refused as a
    // control character.
    const std::string text(response->body.begin(), response->body.end());
    std::string problem;
    if (!isUsableServerText(text, &problem)) {
        // A 200 with something else than a configuration (a captive portal, a broken file) is no
        // configuration: nothing of it is taken, and the game goes on with what it had.
        MLOG_WARN("Load config response failed");
        MLOG_WARN("error buffer: configuration text refused: %s", problem.c_str());
        informCheckingInternetConnection();
        return;
    }
    reportLoaded(applyServerText(text));
}

namespace {

// Printable text: UTF-8 without control characters other than tab. A line break may end the text.
bool isPrintableText(const std::string& text, size_t* badAt) {
    // Only one line end is forgiven: "a\r\n" is checked as "a", while in "a\n\n" the first line
    // feed remains and is refused.
    size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n')
        end -= (end > 1 && text[end - 2] == '\r') ? 2 : 1;
    for (size_t i = 0; i < end;) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            length = 1;
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte gives the length and the top bits of the code, the following bytes six
            // bits each. C3 A9 starts with 0x03 and ends as (0x03 << 6) | 0x29 = 0xE9.
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            *badAt = i;
            return false;
        }
        // A sequence cut off by the end is refused here, before the loop below would read past it.
        if (i + length > end) {
            *badAt = i;
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                *badAt = i;
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code that needs each length, indexed by length. C0 AF decodes to 0x2F, below
        // 0x80, and is refused as an overlong form.
        static constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool control = code < 0x20 ? code != '\t' : (code == 0x7F || (code >= 0x80 && code < 0xA0));
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000) || control) {
            *badAt = i;
            return false;
        }
        i += length;
    }
    return true;
}

// A whole number from 1 to max, blanks around it allowed.
bool isLevelCount(const std::string& text, int max) {
    size_t i = 0;
    auto blank = [&text](size_t at) {
        return text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n';
    };
    while (i < text.size() && blank(i))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    long long value = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Checking the limit after every digit keeps value small, so a very long row of digits
        // cannot overflow it.
        value = value * 10 + (text[i] - '0');
        if (value > max)
            return false;
    }
    while (i < text.size() && blank(i))
        ++i;
    // "+" fails for want of digits, "48x" and "4 8" for the characters left over, "0" for being
    // below 1; " +48 " passes.
    return digits > 0 && i == text.size() && value >= 1;
}

}  // namespace

bool GameConfig::isUsableServerText(const std::string& text, std::string* problem) {
    std::string reason;
    size_t badAt = 0;
    const std::vector<std::string> fields = split(text, '#');
    if (!isPrintableText(text, &badAt)) {
        // The excerpt starts up to 16 bytes before the bad one, to show it in context: for byte 40
        // it starts at byte 24.
        reason = "not printable text (byte " + std::to_string(badAt) + " of " + std::to_string(text.size()) +
                 "): \"" + printable(text.substr(badAt > 16 ? badAt - 16 : 0)) + "\"";
    } else if (fields.size() >= 5 && !isLevelCount(fields[4], kMaxNumberOfLevels)) {
        reason = "the number of levels is not a whole number from 1 to " +
                 std::to_string(kMaxNumberOfLevels) + ": \"" + printable(fields[4]) + "\"";
    }
    if (problem)
        *problem = reason;
    return reason.empty();
}

// Fields are taken by position, and a short text sets only those it has. With map version "1.0"
// stored, "false#2.0#30#70#60#map_#1.1" sets the percentages to 30 and 70 and the levels to 60,
// then answers true because "1.1" differs.
bool GameConfig::applyServerText(const std::string& text) {
    if (!isUsableServerText(text, nullptr))
        return false;
    const std::vector<std::string> fields = split(text, '#');
    MLOG("game version = %s", currentGameVersion_.c_str());
    isInReview_ = false;
    if (fields.size() >= 2) {
        // Both must hold: the switch is exactly "true" and the version named is the one running,
        // so other versions are not put in review mode.
        isInReview_ = fields[0] == "true" && fields[1] == currentGameVersion_;
        reviewVersion_ = fields[1];
    }
    if (fields.size() >= 3)
        chartboostInterstitialPercent_ = toNumber(fields[2]);
    if (fields.size() >= 4)
        admobInterstitialPercent_ = toNumber(fields[3]);
    if (fields.size() >= 5)
        numberOfLevels_ = toNumber(fields[4]);  // in memory only; checked above
    if (fields.size() >= 6) {
        if (isPlainFileNamePart(fields[5])) {
            levelPrefix_ = fields[5];
        } else {
            // The prefix becomes part of a file path: anything but a plain name part could leave the folder.
            MLOG_WARN(
                "level prefix from the server refused (letters, digits, '_' and '-' only, at most %zu): "
                "\"%s\"; "
                "keeping \"%s\"",
                kMaxLevelPrefixLength, printable(fields[5]).c_str(), levelPrefix_.c_str());
        }
    }
    bool changed = false;
    if (fields.size() >= 7) {
        // Compared before setMapVersion() overwrites the old value; afterwards the two would be
        // equal.
        changed = fields[6] != mapVersion_;
        setMapVersion(fields[6]);
    }
    return changed;
}

void GameConfig::informCheckingInternetConnection() {
    reportLoaded(false);
}

// The flag turns true after the listeners have been called, and after a failure as well: it says
// that the wait is over, not that a text was taken.
void GameConfig::reportLoaded(bool changed) {
    listeners_.forEach([changed](Listener& listener) { listener.onConfigLoaded(changed); });
    isGotServerConfig_ = true;
}

std::vector<std::string> GameConfig::split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            // The last field has no separator behind it. When the text ends in one, start equals
            // its size and substr gives the empty last field.
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int GameConfig::toNumber(const std::string& text) {
    return DataHelper::leadingInt(text);
}

bool GameConfig::isPlainFileNamePart(const std::string& text) {
    if (text.size() > kMaxLevelPrefixLength)
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}
