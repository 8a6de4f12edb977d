#pragma once

#include <string>

// Typed reads and writes of named settings in the engine's key/value settings store.
class DBHelper {
public:
    static std::string getString(const std::string& key, const std::string& defaultValue = "");
    static int getInt(const std::string& key, int defaultValue = 0);
    static float getFloat(const std::string& key, float defaultValue = 0.0f);
    static double getDouble(const std::string& key, double defaultValue = 0.0);
    static bool getBool(const std::string& key, bool defaultValue = false);
    // Kept as decimal text; a stored text that is not a number reads as the default.
    static long getLong(const std::string& key, long defaultValue = 0);
    static long long getLongLong(const std::string& key, long long defaultValue = 0);

    static void saveString(const std::string& key, const std::string& value);
    static void saveInt(const std::string& key, int value);
    static void saveFloat(const std::string& key, float value);
    static void saveDouble(const std::string& key, double value);
    static void saveBool(const std::string& key, bool value);
    static void saveLong(const std::string& key, long value);
    static void saveLongLong(const std::string& key, long long value);

    // Not empty and only the digits 0..9 (no sign, no blank).
    static bool isNumber(const std::string& text);
};
