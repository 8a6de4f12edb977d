#pragma once

#include <cstdint>
#include <string>

namespace com::noxa::plugin {

// Screen views and button events, passed to the host's analytics class through the host bridge.
// The app name, version and tracking id are kept for the start-up code; the host carries its own
// analytics configuration, so they are not sent.
class GoogleAnalyticsHelper {
public:
    static GoogleAnalyticsHelper* getInstance();
    virtual ~GoogleAnalyticsHelper() = default;

    virtual const std::string& getAppName() const { return appName_; }
    virtual void setAppName(const std::string& name) { appName_ = name; }
    virtual const std::string& getAppVersion() const { return appVersion_; }
    virtual void setAppVersion(const std::string& version) { appVersion_ = version; }
    virtual const std::string& getTrackingId() const { return trackingId_; }
    virtual void setTrackingId(const std::string& id) { trackingId_ = id; }

    void init() {}
    void sendScreenView(const std::string& name);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value);

private:
    GoogleAnalyticsHelper() = default;

    std::string appName_ = "My App";
    std::string appVersion_ = "1.0";
    std::string trackingId_;
};

}  // namespace com::noxa::plugin
