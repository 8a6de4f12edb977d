/*
 * Builds each record by appending to one string: a shared opening with time and type, then the
 * fields, then the closing brace.
 */
#include "services/AnalyticsLine.h"

#include <chrono>

#include "storage/JsonText.h"

namespace {
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Leaves the object open, so the caller must add the brace. The type goes in unescaped and has to
// be a plain literal.
std::string head(const char* type) {
    return "{\"time\":" + std::to_string(nowMs()) + ",\"type\":\"" + type + "\"";
}

// Appends ,"key":"value".
void addText(std::string& line, const char* key, const std::string& value) {
    line += ",\"";
    line += key;
    line += "\":";
    // Values can hold quotes or other special characters, so they go through the JSON quoting;
    // keys do not.
    JsonText::appendQuoted(line, value);
}
}  // namespace

std::string AnalyticsLine::screenView(const std::string& name) {
    std::string line = head("screenview");
    addText(line, "name", name);
    return line + "}";
}

std::string AnalyticsLine::event(const std::string& category, const std::string& action,
                                 const std::string& label, std::int64_t value) {
    std::string line = head("event");
    addText(line, "category", category);
    addText(line, "action", action);
    addText(line, "label", label);
    // The value is written as a bare number: 0 ends the line with ,"value":0}.
    return line + ",\"value\":" + std::to_string(value) + "}";
}
