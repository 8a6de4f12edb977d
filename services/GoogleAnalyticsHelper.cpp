/*
 * Forwards both kinds of report to the host bridge, fetching it on each call so that a newly
 * installed bridge takes over at once.
 */
#include "services/GoogleAnalyticsHelper.h"

#include <memory>

#include "services/HostBridge.h"

namespace com::noxa::plugin {

GoogleAnalyticsHelper* GoogleAnalyticsHelper::getInstance() {
    // Uses new because std::make_unique cannot reach the private constructor.
    static std::unique_ptr<GoogleAnalyticsHelper> instance(new GoogleAnalyticsHelper());
    return instance.get();
}

void GoogleAnalyticsHelper::sendScreenView(const std::string& name) {
    HostBridge::getInstance()->sendScreenView(name);
}

void GoogleAnalyticsHelper::sendEvent(const std::string& category, const std::string& action,
                                      const std::string& label, std::int64_t value) {
    HostBridge::getInstance()->sendEvent(category, action, label, value);
}

}  // namespace com::noxa::plugin
