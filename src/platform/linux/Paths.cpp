#include "platform/Paths.h"

#include <QDir>

namespace platform {
namespace {

QString fromEnvironment(const char* name, const QString& fallback) {
    QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString settingsDirectory() { return fromEnvironment("XDG_CONFIG_HOME", QDir::homePath() + "/.config"); }

QString dataDirectory() { return fromEnvironment("XDG_DATA_HOME", QDir::homePath() + "/.local/share"); }

QString temporaryDirectory() {
    // A TMPDIR of blanks names no folder, as an empty one does.
    const QString reported = qEnvironmentVariable("TMPDIR");
    return reported.trimmed().isEmpty() ? QStringLiteral("/tmp") : reported;
}

QString runtimeDirectory() { return fromEnvironment("XDG_RUNTIME_DIR", temporaryDirectory()); }

} // namespace platform
