#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The calls the game makes into its host application: the rating page, the version text and the
// analytics reports. A phone host answers through JNI (JniHostBridge), the desktop app through
// DesktopHostBridge; whichever is installed serves every caller.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    virtual void goRateApp() = 0;
    // The application's version text; nullopt when the host gives none.
    virtual std::optional<std::string> getGameVersion() = 0;
    virtual void sendScreenView(const std::string& name) = 0;
    virtual void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                           std::int64_t value) = 0;

    // The installed bridge; a DesktopHostBridge is installed on first use when none was.
    static HostBridge* getInstance();
    // Replaces the installed bridge (the previous one is destroyed).
    static void install(std::unique_ptr<HostBridge> bridge);
};
