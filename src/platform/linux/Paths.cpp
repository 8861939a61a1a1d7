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

QString temporaryDirectory() { return fromEnvironment("TMPDIR", "/tmp"); }

QString runtimeDirectory() { return fromEnvironment("XDG_RUNTIME_DIR", temporaryDirectory()); }

} // namespace platform
