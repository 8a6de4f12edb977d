#pragma once

#include <string>

#include "services/HostBridge.h"

// The host of the desktop app: the version of the build, the store page opened with the desktop's
// opener, and analytics appended as one JSON line per report to a file in the writable directory.
class DesktopHostBridge : public HostBridge {
public:
    static constexpr const char* kAnalyticsFileName = "analytics.jsonl";

    // Empty arguments take the defaults: the writable directory's analytics file, build::kStoreUrl and
    // "xdg-open" (looked up in PATH).
    explicit DesktopHostBridge(std::string analyticsPath = "", std::string storeUrl = "",
                               std::string opener = "");

    void goRateApp() override;
    std::optional<std::string> getGameVersion() override;
    void sendScreenView(const std::string& name) override;
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value) override;

    const std::string& getAnalyticsPath();

private:
    void appendLine(const std::string& json);

    std::string analyticsPath_;
    std::string storeUrl_;
    std::string opener_;
};
