/*
 * Treats the milliseconds as a time after midnight, so it wraps at 24 hours.
 */
#include "ClockText.h"

#include <QTime>

QString clockText(qint64 milliseconds, qint64 longest) {
    const QTime time = QTime(0, 0).addMSecs(milliseconds);
    return time.toString(longest >= 3600 * 1000 ? QStringLiteral("h:mm:ss") : QStringLiteral("mm:ss"));
}
