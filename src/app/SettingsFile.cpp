/*
 * Reads and writes single settings by name in one section of the INI file, passing the password
 * entry through sealing on the way out and opening on the way in.
 */
#include "app/SettingsFile.h"

#include "app/SettingProtection.h"
#include "platform/Paths.h"
#include "platform/SettingsProfile.h"
#include "service/PathQString.h"

#include <QDir>

namespace settings {
namespace {

constexpr const char* kFileName = "qvlProjects.ini";
constexpr const char* kSection = "qvl_v1";
constexpr const char* kProtectedKey = "cPasswd";

} // namespace

QString fileName() {
    return fromPath(platform::settingsDirectory()) + u'/' + QLatin1StringView(kFileName);
}

std::string read(const std::string& name, const std::string& defaultValue) {
    // The default takes the same path as a stored value, so an unmarked default for cPasswd comes
    // back unchanged.
    const std::string value =
        profile::SettingsProfile(kFileName).readValue(kSection, name).value_or(defaultValue);
    return name == kProtectedKey ? UnprotectSettingText(value) : value;
}

void write(const std::string& name, const std::string& value) {
    // A folder that cannot be made shows up as the refused write below.
    QDir().mkpath(fromPath(platform::settingsDirectory()));
    // Sealing finishes before writeValue runs, so when it throws the old entry stays.
    profile::SettingsProfile(kFileName).writeValue(kSection, name,
                                                   name == kProtectedKey ? ProtectSettingText(value) : value);
}

} // namespace settings
