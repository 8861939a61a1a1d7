#include "platform/TrayHost.h"

namespace platform {
namespace {

std::function<TrayHost()> replacement;

} // namespace

// The taskbar's notification area is part of every Windows session.
TrayHost currentTrayHost() {
    return replacement ? replacement() : TrayHost::NotificationArea;
}

void setTrayHostProbe(std::function<TrayHost()> probe) {
    replacement = std::move(probe);
}

} // namespace platform
