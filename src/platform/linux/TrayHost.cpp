/*
 * Finds out which kind of tray can show an icon on this desktop. The session bus is asked first
 * whether a StatusNotifier host is registered; failing that, the X server is asked whether an
 * XEmbed tray owns the selection of the screen. A probe set through setTrayHostProbe takes the
 * place of both questions. Nothing is cached, so each call asks again.
 */
#include "platform/TrayHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// Empty means the real desktop is asked.
std::function<TrayHost()> replacement;

// The watcher alone is not enough: icons show only once a host has registered with it.
bool statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kWatcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcherService, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // The caller blocks here for up to two seconds; a timeout comes back as an error message and
    // counts as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    // Properties.Get wraps its answer in a variant, so the bool is unpacked from a QDBusVariant
    // first.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

// The screen number of the display name ("host:display.screen"), 0 when it names none.
int defaultScreenNumber() {
    const QString display = qEnvironmentVariable("DISPLAY");
    // The dot is sought after the last colon, so dots in a host name do not count: "my.host:0.1"
    // gives 1, ":0" gives 0.
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

// An XEmbed tray owns the selection "_NET_SYSTEM_TRAY_S<screen>".
bool xembedTrayPresent() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Stays null when Qt does not run on X11, and then there is no XEmbed tray to look for.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(defaultScreenNumber());
    // The 1 asks for the atom only if it exists already; atom 0 means no client has ever used the
    // name, so it has no owner.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t* owner =
        atom->atom ? xcb_get_selection_owner_reply(connection,
                                                   xcb_get_selection_owner(connection, atom->atom), nullptr)
                   : nullptr;
    const bool present = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return present;
}

} // namespace

TrayHost currentTrayHost() {
    if (replacement) return replacement();
    if (statusNotifierHostRegistered()) return TrayHost::StatusNotifier;
    if (xembedTrayPresent()) return TrayHost::XEmbed;
    return TrayHost::None;
}

// An empty probe brings the real detection back.
void setTrayHostProbe(std::function<TrayHost()> probe) {
    replacement = std::move(probe);
}

} // namespace platform
