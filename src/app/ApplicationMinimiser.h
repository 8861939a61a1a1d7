#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <vector>

class QWidget;

// Minimising the whole application. With a tray icon the windows leave the screen and the taskbar and the
// tray icon brings them back; where the session has no tray host (yet) they are minimised the ordinary way,
// so the learner never loses them.
class ApplicationMinimiser : public QObject {
    Q_OBJECT
public:
    explicit ApplicationMinimiser(QObject* parent = nullptr);

    // From now on minimising goes to `tray`. A double-click on it restores the application; so does a plain
    // activation where the host has no double-click (`activationsOnly`).
    void setTray(QSystemTrayIcon* tray, bool activationsOnly);

    void minimise();
    void restore();

private:
    void trayActivated(QSystemTrayIcon::ActivationReason reason);

    QPointer<QSystemTrayIcon> tray_;
    bool activationsOnly_ = false;
    std::vector<QPointer<QWidget>> hidden_;
};
