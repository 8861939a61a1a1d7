/*
 * Appends test and benchmark marks to files named by environment variables, and does nothing when
 * a variable is unset or empty.
 */
#include "PlayReport.h"

#include <QFile>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

void reportLesson(const PlayText& lesson) {
    const QString path = qEnvironmentVariable("QVL_PLAYER_REPORT");
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((lesson.title + u'\t' + lesson.address + u'\n').toUtf8());
}

void reportFirstFrame(QVideoSink* sink) {
    const QString path = qEnvironmentVariable("QVL_FIRST_FRAME_REPORT");
    if (path.isEmpty()) return;
    // The handler needs its own connection, which exists only after connect returns, so both share
    // it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(sink, &QVideoSink::videoFrameChanged, [path, connection](const QVideoFrame& frame) {
            // An empty frame does not count; the handler stays connected for the next.
            if (!frame.isValid()) return;
            QObject::disconnect(*connection);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write("frame\n");
        });
}
