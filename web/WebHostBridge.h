#pragma once

#include <string>

#include "services/HostBridge.h"

// The host of the browser build: the version of the build, the store page opened in a new tab, and
// analytics written to the browser's console, one JSON line per report after "analytics: ".
class WebHostBridge : public HostBridge {
public:
    // An empty store URL takes the build's.
    explicit WebHostBridge(std::string storeUrl = "");

    void goRateApp() override;
    std::optional<std::string> getGameVersion() override;
    void sendScreenView(const std::string& name) override;
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value) override;

    const std::string& getStoreUrl() const { return storeUrl_; }

private:
    std::string storeUrl_;
};
