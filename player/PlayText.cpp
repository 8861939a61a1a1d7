#include "PlayText.h"

#include "core/GbkText.h"

PlayText splitPlayText(const QString& text) {
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) return {text, {}};
    return {text.left(bar), text.mid(bar + 1)};
}

QString playTextFromRecord(const platform::CopyDataRecord& record) {
    const std::string bytes = record.data.substr(0, record.data.find('\0'));
    return QString::fromStdString(gbk::toUtf8(bytes));
}

platform::CopyDataRecord recordOfPlayText(const QString& text) {
    std::string bytes = gbk::fromUtf8(text.toStdString());
    bytes.push_back('\0');
    return {0, bytes};
}
