#pragma once

#include <jni.h>

#include "services/HostBridge.h"

// The host bridge of a phone host: static methods of the host's classes, called through JNI on the
// calling thread (the main thread, which the virtual machine knows).
class JniHostBridge : public HostBridge {
public:
    static constexpr const char* kUtilsClass = "com/zavik/common/utils/ZavikAndroidUtils";
    static constexpr const char* kAnalyticsClass = "com/noxa/android/plugin/GoogleAnalyticsHelper";

    // Looks the host classes up while the loading thread can still find them.
    static void cacheHostClasses(JNIEnv* env);

    void goRateApp() override;
    std::optional<std::string> getGameVersion() override;
    void sendScreenView(const std::string& name) override;
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int64_t value) override;
};
