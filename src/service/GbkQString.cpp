/*
 * Converts both ways between GBK and QString, with the plain fromGbk passing an empty prefix to
 * the other.
 */
#include "service/GbkQString.h"

#include "core/GbkText.h"

#include <algorithm>

QString fromGbk(std::string_view gbkText) {
    return fromGbk(QStringView(), gbkText);
}

QString fromGbk(QStringView prefix, std::string_view gbkText) {
    // Reserves one UTF-16 unit per GBK byte, relying on toUtf16 never writing more; the resize
    // trims the rest.
    QString text(prefix.size() + qsizetype(gbkText.size()), Qt::Uninitialized);
    auto* units = reinterpret_cast<char16_t*>(text.data());
    std::copy(prefix.utf16(), prefix.utf16() + prefix.size(), units);
    text.resize(prefix.size() + qsizetype(gbk::toUtf16(gbkText, units + prefix.size())));
    return text;
}

std::string toGbk(const QString& text) {
    return gbk::fromUtf8(text.toStdString());
}
