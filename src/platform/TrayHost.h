#pragma once

#include <functional>

// The notification-area host of the desktop session, which shows the client's tray icon.
namespace platform {

enum class TrayHost {
    None,
    // A StatusNotifierItem host (KDE Plasma, GNOME's AppIndicator extension, most panels today): it reports a
    // click on the icon as an activation and has no double-click.
    StatusNotifier,
    // An XEmbed tray, which passes on clicks and double-clicks.
    XEmbed,
    // The notification area of the Windows taskbar, which is always there and passes on clicks and
    // double-clicks.
    NotificationArea,
};

// The host there is now; a StatusNotifierItem host where the session has both.
TrayHost currentTrayHost();

// Tests: replaces the look at the session (an empty function puts the system's back).
void setTrayHostProbe(std::function<TrayHost()> probe);

} // namespace platform
