#include "ResumeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Far above what the most recent `maxLessons` places take (about 200 bytes each), far below what would hurt.
constexpr qint64 largestFile = 4 * 1024 * 1024;
// No lesson is this long; a place beyond it was not written by this player.
constexpr double latestPlaceMs = 100.0 * 3600 * 1000;

} // namespace

ResumeStore::ResumeStore(QString path) : path_(std::move(path)) {
    load();
}

QString ResumeStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/qvlPlay/resume.json");
}

qint64 ResumeStore::positionOf(const QString& address) const {
    const auto found = std::find_if(lessons_.cbegin(), lessons_.cend(),
                                    [&](const Lesson& lesson) { return lesson.address == address; });
    return found == lessons_.cend() ? 0 : found->position;
}

void ResumeStore::remember(const QString& address, qint64 position) {
    // Removing the old entry first keeps one entry per address and moves the lesson to the front.
    forget(address);
    lessons_.prepend({address, position});
    // The list runs from newest to oldest, so cutting its end drops the lesson left longest ago.
    if (lessons_.size() > maxLessons) lessons_.resize(maxLessons);
}

void ResumeStore::forget(const QString& address) {
    lessons_.removeIf([&](const Lesson& lesson) { return lesson.address == address; });
}

void ResumeStore::load() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray text = file.read(largestFile + 1);
    file.close();
    QJsonParseError problem{};
    const QJsonDocument document =
        text.size() > largestFile ? QJsonDocument() : QJsonDocument::fromJson(text, &problem);
    if (text.size() > largestFile || problem.error != QJsonParseError::NoError || !document.isObject()) {
        const QString aside = path_ + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(path_, aside);
        qWarning("qvlPlay: the resume file could not be read and was set aside as %s", qPrintable(aside));
        return;
    }
    const QJsonObject root = document.object();
    volume_ =
        static_cast<float>(std::clamp(root.value(QStringLiteral("volume")).toDouble(volume_), 0.0, 1.0));
    muted_ = root.value(QStringLiteral("muted")).toBool(muted_);
    speed_ = std::clamp(root.value(QStringLiteral("speed")).toDouble(speed_), 0.5, 2.0);
    for (const QJsonValue& entry : root.value(QStringLiteral("lessons")).toArray()) {
        const QJsonObject lesson = entry.toObject();
        const QString address = lesson.value(QStringLiteral("address")).toString();
        const double position = lesson.value(QStringLiteral("position")).toDouble();
        if (!address.isEmpty() && std::isfinite(position) && position >= 1 && position <= latestPlaceMs &&
            lessons_.size() < maxLessons)
            lessons_.append({address, static_cast<qint64>(position)});
    }
}

bool ResumeStore::save() const {
    QJsonArray lessons;
    for (const Lesson& lesson : lessons_)
        lessons.append(QJsonObject{{QStringLiteral("address"), lesson.address},
                                   {QStringLiteral("position"), static_cast<double>(lesson.position)}});
    const QJsonObject root{{QStringLiteral("volume"), static_cast<double>(volume_)},
                           {QStringLiteral("muted"), muted_},
                           {QStringLiteral("speed"), speed_},
                           {QStringLiteral("lessons"), lessons}};
    // QSaveFile does not create folders, so the first save needs this.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    // An earlier write error also makes commit return false and leaves the old file in place.
    return file.commit();
}
