#include "web/WebHostBridge.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "BuildSettings.h"
#include "services/AnalyticsLine.h"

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
void writeLine(const std::string& json) {
    mimbo_console_line(("analytics: " + json).c_str());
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
    writeLine(AnalyticsLine::screenView(name));
}

void WebHostBridge::sendEvent(const std::string& category, const std::string& action,
                              const std::string& label, std::int64_t value) {
    writeLine(AnalyticsLine::event(category, action, label, value));
}
