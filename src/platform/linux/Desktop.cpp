#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {

Desktop systemDesktop;
Desktop* current = &systemDesktop;

} // namespace

void Desktop::openUrl(const QString& address) { QDesktopServices::openUrl(QUrl::fromUserInput(address)); }

bool Desktop::startProgram(const QString& path, const QStringList& arguments) {
    return QProcess::startDetached(path, arguments);
}

Desktop& desktop() { return *current; }

void setDesktop(Desktop* replacement) { current = replacement ? replacement : &systemDesktop; }

} // namespace platform
