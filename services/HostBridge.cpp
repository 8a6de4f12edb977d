/*
 * Owns the one installed bridge in a function-local static.
 */
#include "services/HostBridge.h"

#include "services/DesktopHostBridge.h"

namespace {
std::unique_ptr<HostBridge>& slot() {
    static std::unique_ptr<HostBridge> bridge;
    return bridge;
}
}  // namespace

HostBridge* HostBridge::getInstance() {
    auto& bridge = slot();
    if (!bridge)
        bridge = std::make_unique<DesktopHostBridge>();
    return bridge.get();
}

// Pointers from earlier getInstance() calls dangle afterwards; installing null brings the desktop
// bridge back on next use.
void HostBridge::install(std::unique_ptr<HostBridge> bridge) {
    slot() = std::move(bridge);
}
