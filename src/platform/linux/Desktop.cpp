#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {

Desktop systemDesktop;
Desktop* current = &systemDesktop;

bool isWebAddress(const QUrl& address) {
    return address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https") &&
           !address.host().isEmpty();
}

} // namespace

bool Desktop::openUrl(const QString& address) {
    const QUrl url(address.trimmed());
    if (!isWebAddress(url)) return false;
    openWebAddress(url);
    return true;
}

void Desktop::openWebAddress(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

bool Desktop::startProgram(const QString& path, const QStringList& arguments) {
    return QProcess::startDetached(path, arguments);
}

Desktop& desktop() {
    return *current;
}

void setDesktop(Desktop* replacement) {
    current = replacement ? replacement : &systemDesktop;
}

} // namespace platform
