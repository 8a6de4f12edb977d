#include "web/WebHostBridge.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>

#include "BuildSettings.h"

// The page may not be allowed to open a tab without a click in progress; the game goes on either way.
// clang-format off
EM_JS(int, mimbo_open_tab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener");
    console.log("rate: " + UTF8ToString(url));
    return w ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, mimbo_console_line, (const char* text), { console.log(UTF8ToString(text)); });
// clang-format on

namespace {
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void putString(rapidjson::Writer<rapidjson::StringBuffer>& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeLine(const rapidjson::StringBuffer& json) {
    mimbo_console_line((std::string("analytics: ") + json.GetString()).c_str());
}
}  // namespace

WebHostBridge::WebHostBridge(std::string storeUrl)
    : storeUrl_(storeUrl.empty() ? build::kStoreUrl : std::move(storeUrl)) {}

void WebHostBridge::goRateApp() {
    mimbo_open_tab(storeUrl_.c_str());
}

std::optional<std::string> WebHostBridge::getGameVersion() {
    return std::string(build::kVersion);
}

void WebHostBridge::sendScreenView(const std::string& name) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("time");
    w.Int64(nowMs());
    putString(w, "type", "screenview");
    putString(w, "name", name);
    w.EndObject();
    writeLine(buf);
}

void WebHostBridge::sendEvent(const std::string& category, const std::string& action,
                              const std::string& label, std::int64_t value) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("time");
    w.Int64(nowMs());
    putString(w, "type", "event");
    putString(w, "category", category);
    putString(w, "action", action);
    putString(w, "label", label);
    w.Key("value");
    w.Int64(value);
    w.EndObject();
    writeLine(buf);
}
