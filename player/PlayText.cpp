#include "PlayText.h"

#include "core/GbkText.h"

PlayText splitPlayText(const QString& text) {
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) return {text, {}};
    return {text.left(bar), text.mid(bar + 1)};
}

QString playTextFromRecord(const platform::CopyDataRecord& record) {
    const qsizetype zero = record.data.indexOf('\0');
    const QByteArray bytes = zero < 0 ? record.data : record.data.left(zero);
    return QString::fromStdString(gbk::toUtf8(bytes.toStdString()));
}

platform::CopyDataRecord recordOfPlayText(const QString& text) {
    QByteArray bytes = QByteArray::fromStdString(gbk::fromUtf8(text.toStdString()));
    bytes.append('\0');
    return {0, bytes};
}
