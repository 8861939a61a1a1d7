#include "app/ApplicationMinimiser.h"

#include "platform/TrayHost.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

// The client's own windows and dialogs; the busy window, menus and tips come and go by themselves. A window
// that bypasses the window manager is not the client's to minimise: on an XEmbed tray the tray icon itself is
// such a window, docked into the panel, and hiding it would take away the one way back.
std::vector<QWidget*> shownWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog) &&
            !widget->windowFlags().testFlag(Qt::BypassWindowManagerHint))
            windows.push_back(widget);
    }
    return windows;
}

} // namespace

ApplicationMinimiser::ApplicationMinimiser(QObject* parent) : QObject(parent) {}

void ApplicationMinimiser::setTray(QSystemTrayIcon* tray, bool activationsOnly) {
    tray_ = tray;
    activationsOnly_ = activationsOnly;
    connect(tray, &QSystemTrayIcon::activated, this, &ApplicationMinimiser::trayActivated);
}

void ApplicationMinimiser::trayActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick || (activationsOnly_ && reason == QSystemTrayIcon::Trigger))
        restore();
}

void ApplicationMinimiser::minimise() {
    // The host is asked again: a panel that has gone away would leave the windows out of reach.
    const bool toTray =
        tray_ && tray_->isVisible() && platform::currentTrayHost() != platform::TrayHost::None;
    for (QWidget* window : shownWindows()) {
        if (toTray) {
            hidden_.emplace_back(window);
            // QWidget's own hide: a dialog's hide would also end the modal showing it is in.
            window->QWidget::setVisible(false);
        } else {
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
        }
    }
}

void ApplicationMinimiser::restore() {
    for (const QPointer<QWidget>& window : std::exchange(hidden_, {}))
        if (window) window->QWidget::setVisible(true);
    QWidget* front = QApplication::activeModalWidget();
    for (QWidget* window : shownWindows()) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        if (!front) front = window;
    }
    if (front) {
        front->raise();
        front->activateWindow();
    }
}
