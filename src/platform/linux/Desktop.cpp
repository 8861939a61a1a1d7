/*
 * Hands web addresses and programs over to the desktop through Qt. openUrl() trims and filters an
 * address before passing it to openWebAddress(), which checks nothing itself.
 */
#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace platform {
namespace {

bool isWebAddress(const QUrl& address) {
    return address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https") &&
           !address.host().isEmpty();
}

} // namespace

bool Desktop::openUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address).trimmed());
    if (!isWebAddress(url)) return false;
    // The launch reports nothing back, so true means only that the address was accepted.
    openWebAddress(url.toString().toStdString());
    return true;
}

void Desktop::openWebAddress(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

bool Desktop::startProgram(const std::filesystem::path& path, const std::vector<std::string>& arguments) {
    QStringList qtArguments;
    for (const std::string& argument : arguments)
        qtArguments << QString::fromStdString(argument);
    return QProcess::startDetached(QFile::decodeName(path.c_str()), qtArguments);
}

} // namespace platform
