#include "app/SettingsFile.h"

#include "app/SettingProtection.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "service/PathQString.h"

#include <QDir>
#include <QFile>

namespace settings {
namespace {

constexpr const char* kSection = "qvl_v1";
constexpr const char* kProtectedKey = "cPasswd";

std::string nativeFileName() {
    return QFile::encodeName(fileName()).toStdString();
}

} // namespace

QString fileName() {
    return fromPath(platform::settingsDirectory()) + QStringLiteral("/qvlProjects.ini");
}

std::string read(const std::string& name, const std::string& defaultValue) {
    const std::string value = profile::readValue(nativeFileName(), kSection, name).value_or(defaultValue);
    return name == kProtectedKey ? UnprotectSettingText(value) : value;
}

void write(const std::string& name, const std::string& value) {
    // A folder that cannot be made shows up as the refused write below.
    QDir().mkpath(fromPath(platform::settingsDirectory()));
    profile::writeValue(nativeFileName(), kSection, name,
                        name == kProtectedKey ? ProtectSettingText(value) : value);
}

} // namespace settings
