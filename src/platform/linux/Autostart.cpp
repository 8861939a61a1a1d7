#include "platform/Autostart.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>
#include <unistd.h>

// The entries are XDG autostart desktop files; the session starts every one it finds at log-on.
namespace platform {
namespace {

QString qtPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

std::filesystem::path nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString machineWideConfigDirectory() {
    // Relative entries are to be ignored, as every XDG reader does.
    for (const QString& directory : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(directory)) return directory;
    return QStringLiteral("/etc/xdg");
}

QString autostartFolder(AutostartScope scope) {
    const QString configDirectory =
        scope == AutostartScope::MachineWide ? machineWideConfigDirectory() : qtPath(settingsDirectory());
    return configDirectory + QStringLiteral("/autostart");
}

// True when the folder exists, or could be made, and this user may put files into it.
bool openFolder(const QString& folder) {
    return QDir().mkpath(folder) && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// One argument in double quotes, where "\"", "`", "$" and "\\" keep their literal meaning only behind a
// backslash.
QString quotedArgument(const QString& argument) {
    QString quoted(u'"');
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// A command line as a desktop file's value holds it: "%" doubled, so that no part of the path reads as a
// field code, and the escapes of string values applied on top.
QString desktopValue(const QString& commandLine) {
    QString value;
    for (QChar c : commandLine) {
        switch (c.unicode()) {
        case u'%':
            value += QStringLiteral("%%");
            break;
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QByteArray desktopFile(const std::filesystem::path& programPath) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quorvel云客户端\n"
                          "Exec=%1\n"
                          "X-GNOME-Autostart-enabled=true\n"
                          "NoDisplay=false\n")
        .arg(QString::fromStdString(autostartCommand(programPath)))
        .toUtf8();
}

void writeEntry(const AutostartEntry& entry, const std::filesystem::path& programPath) {
    const QByteArray content = desktopFile(programPath);
    QSaveFile file(qtPath(entry.location));
    // Readable by every user: a machine-wide entry is read by their sessions.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther) &&
                         file.write(content) == content.size() && file.commit();
    if (!written) throw std::runtime_error("Failed to set data for '" + entry.name + "'");
}

// True when no entry is left at the place.
bool removeEntry(const AutostartEntry& entry) {
    const QString location = qtPath(entry.location);
    return QFile::remove(location) || !QFileInfo::exists(location);
}

} // namespace

AutostartEntry autostartEntry(const std::filesystem::path& programPath, AutostartScope scope) {
    const QString name = QFileInfo(qtPath(programPath)).fileName();
    return {scope, name.toStdString(),
            nativePath(autostartFolder(scope) + u'/' + name + QStringLiteral(".desktop"))};
}

bool autostartEntryExists(const AutostartEntry& entry) {
    return QFileInfo::exists(qtPath(entry.location));
}

std::string autostartCommand(const std::filesystem::path& programPath) {
    return desktopValue(quotedArgument(qtPath(programPath)) + QStringLiteral(" Minimize")).toStdString();
}

bool setAutostart(const std::filesystem::path& programPath, bool on) {
    const AutostartEntry machineWide = autostartEntry(programPath, AutostartScope::MachineWide);
    const AutostartEntry perUser = autostartEntry(programPath, AutostartScope::PerUser);
    if (!on) {
        const bool machineWideGone = removeEntry(machineWide);
        return removeEntry(perUser) && machineWideGone;
    }
    for (const auto& [entry, other] : {std::pair{machineWide, perUser}, std::pair{perUser, machineWide}}) {
        if (!openFolder(autostartFolder(entry.scope))) continue;
        writeEntry(entry, programPath);
        removeEntry(other);
        return true;
    }
    return false;
}

} // namespace platform
