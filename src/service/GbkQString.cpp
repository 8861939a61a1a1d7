#include "service/GbkQString.h"

#include "core/GbkText.h"

QString fromGbk(std::string_view gbkText) {
    return QString::fromStdString(gbk::toUtf8(gbkText));
}

std::string toGbk(const QString& text) {
    return gbk::fromUtf8(text.toStdString());
}
