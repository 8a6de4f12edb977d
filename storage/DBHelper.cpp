/*
 * Passes strings, ints, floats, doubles and bools straight to the engine's settings store, and
 * keeps long and long long values as decimal strings in it. A saved long must therefore be read
 * with getLong() or getLongLong(), which fetch the text and parse it through readDecimal().
 */
#include "storage/DBHelper.h"

#include <charconv>

#include "engine/system/UserDefault.h"

namespace {
engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

template <typename T>
T readDecimal(const std::string& text, T fallback) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value, 10);
    // Accepts the text only if all of it was consumed and the value fits T: "-12" gives -12, while
    // "12a", "+12", " 12" and a number too large for T give the fallback.
    return (ec == std::errc() && end == last && first != last) ? value : fallback;
}
}  // namespace

std::string DBHelper::getString(const std::string& key, const std::string& defaultValue) {
    return store()->getStringForKey(key, defaultValue);
}
int DBHelper::getInt(const std::string& key, int defaultValue) {
    return store()->getIntegerForKey(key, defaultValue);
}
float DBHelper::getFloat(const std::string& key, float defaultValue) {
    return store()->getFloatForKey(key, defaultValue);
}
double DBHelper::getDouble(const std::string& key, double defaultValue) {
    return store()->getDoubleForKey(key, defaultValue);
}
bool DBHelper::getBool(const std::string& key, bool defaultValue) {
    return store()->getBoolForKey(key, defaultValue);
}

long DBHelper::getLong(const std::string& key, long defaultValue) {
    // A missing key comes back as the default's own text and parses to the same value.
    return readDecimal(getString(key, std::to_string(defaultValue)), defaultValue);
}
long long DBHelper::getLongLong(const std::string& key, long long defaultValue) {
    return readDecimal(getString(key, std::to_string(defaultValue)), defaultValue);
}

void DBHelper::saveString(const std::string& key, const std::string& value) {
    store()->setStringForKey(key, value);
}
void DBHelper::saveInt(const std::string& key, int value) {
    store()->setIntegerForKey(key, value);
}
void DBHelper::saveFloat(const std::string& key, float value) {
    store()->setFloatForKey(key, value);
}
void DBHelper::saveDouble(const std::string& key, double value) {
    store()->setDoubleForKey(key, value);
}
void DBHelper::saveBool(const std::string& key, bool value) {
    store()->setBoolForKey(key, value);
}
void DBHelper::saveLong(const std::string& key, long value) {
    saveString(key, std::to_string(value));
}
void DBHelper::saveLongLong(const std::string& key, long long value) {
    saveString(key, std::to_string(value));
}

// Checks characters, not range: a run of 30 digits passes although readDecimal() would refuse it,
// and "-5" fails although getLong() can read it.
bool DBHelper::isNumber(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
