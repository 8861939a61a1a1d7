/*
 * Splits play texts and converts them to and from channel records, passing through UTF-8 between
 * QString and GBK.
 */
#include "PlayText.h"

#include "core/GbkText.h"
#include "core/PlayerContract.h"

PlayText splitPlayText(const QString& text) {
    // "a.mp4|One|Two" gives the address "a.mp4" and the title "One|Two".
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) return {text, {}};
    return {text.left(bar), text.mid(bar + 1)};
}

QString playTextFromRecord(const platform::CopyDataRecord& record) {
    return QString::fromStdString(gbk::toUtf8(player_contract::playTextOfRecordData(record.data)));
}

platform::CopyDataRecord recordOfPlayText(const QString& text) {
    const std::string gbkText = gbk::fromUtf8(text.toStdString());
    return {player_contract::PlayTextRecordKind, player_contract::recordDataOfPlayText(gbkText)};
}
