#include "PlayReport.h"

#include <QFile>

void reportLesson(const PlayText& lesson) {
    const QString path = qEnvironmentVariable("QVL_PLAYER_REPORT");
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write((lesson.title + u'\t' + lesson.address + u'\n').toUtf8());
}
