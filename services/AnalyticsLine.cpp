#include "services/AnalyticsLine.h"

#include <chrono>
#include <cstdio>

namespace {
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string head(const char* type) {
    return "{\"time\":" + std::to_string(nowMs()) + ",\"type\":\"" + type + "\"";
}
}  // namespace

std::string AnalyticsLine::quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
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
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string AnalyticsLine::screenView(const std::string& name) {
    return head("screenview") + ",\"name\":" + quoted(name) + "}";
}

std::string AnalyticsLine::event(const std::string& category, const std::string& action,
                                 const std::string& label, std::int64_t value) {
    return head("event") + ",\"category\":" + quoted(category) + ",\"action\":" + quoted(action) +
           ",\"label\":" + quoted(label) + ",\"value\":" + std::to_string(value) + "}";
}
