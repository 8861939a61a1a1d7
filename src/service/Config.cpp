/*
 * Looks each setting up in the environment on every call and caches nothing, so a changed variable
 * counts from the next call on.
 */
#include "service/Config.h"

#include <QtGlobal>

namespace config {
namespace {

QString overridable(const char* variable, const char* fallback) {
    QString value = qEnvironmentVariable(variable);
    // A variable set to nothing counts as unset, so an override cannot blank a value.
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

} // namespace

std::string apiBaseAddress() {
    return overridable("QVL_API_BASE", "https://api.quorvel.cn").toStdString();
}

QString webSiteAddress() {
    return overridable("QVL_WEBSITE", "https://www.quorvel.cn");
}

QString microblogAddress() {
    return overridable("QVL_MICROBLOG", "https://www.quorvel.cn/microblog");
}

QString contactAddress() {
    return overridable("QVL_CONTACT", "https://www.quorvel.cn/contact.html");
}

std::string userAgent() {
    // The literals are joined at compile time, so QVL_VERSION_TEXT must itself be a string
    // literal.
    return overridable("QVL_USER_AGENT", "qvlClient/" QVL_VERSION_TEXT).toStdString();
}

std::string endpoint(const char* name) {
    std::string base = apiBaseAddress();
    // A base ending in one or more slashes still gives a single slash before v1.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/v1/" + name;
}

} // namespace config
