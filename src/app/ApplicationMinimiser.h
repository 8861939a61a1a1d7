#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QSystemTrayIcon;
class QWidget;

// Minimising the whole application. With a tray icon the windows leave the screen and the taskbar and the
// tray icon brings them back; where the system has no tray they are minimised the ordinary way, so the
// learner never loses them.
class ApplicationMinimiser : public QObject {
    Q_OBJECT
public:
    explicit ApplicationMinimiser(QSystemTrayIcon& tray, QObject* parent = nullptr);

    void minimise();
    void restore();

private:
    QSystemTrayIcon& tray_;
    std::vector<QPointer<QWidget>> hidden_;
};
