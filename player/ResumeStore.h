#pragma once

#include <QList>
#include <QString>

// What the player keeps for this user between runs: where each lesson was left (keyed by its address, the
// most recent `maxLessons`) and the volume, mute and speed. One small JSON file, replaced whole on each save,
// so a crash leaves the old file or the new one, never a mix.
class ResumeStore {
public:
    static constexpr qsizetype maxLessons = 3000;

    // A store in `path`; a file that cannot be read as one, or is too large to be one, is set aside as
    // "<path>.damaged" and the store starts empty. Places no lesson can have are dropped.
    explicit ResumeStore(QString path);
    // $XDG_DATA_HOME/qvlPlay/resume.json
    static QString defaultPath();

    // Where the lesson was left, in milliseconds; 0 when nowhere.
    qint64 positionOf(const QString& address) const;
    void remember(const QString& address, qint64 position);
    void forget(const QString& address);

    float volume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume; }
    bool muted() const { return muted_; }
    void setMuted(bool muted) { muted_ = muted; }
    double speed() const { return speed_; }
    void setSpeed(double speed) { speed_ = speed; }

    // False when the file could not be written; the store keeps its contents either way.
    bool save() const;

private:
    void load();

    struct Lesson {
        QString address;
        qint64 position;
    };

    QString path_;
    QList<Lesson> lessons_; // the most recent first
    float volume_ = 0.8f;
    bool muted_ = false;
    double speed_ = 1.0;
};
