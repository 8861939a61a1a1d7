#pragma once

#include "PlayText.h"

#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoWidget;

// The exact title the client looks for when it hands a lesson to a running player.
QString playerWindowTitle();

// Shows a lesson's title and plays its address, audio or video, with play/pause and a position bar.
class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(QWidget* parent = nullptr);

    // Replaces whatever lesson was playing.
    void play(const PlayText& lesson);

private:
    void togglePlaying();
    void showPosition(qint64 position);
    void showDuration(qint64 duration);
    void showProblem(const QString& text);

    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QLabel* title_;
    QVideoWidget* video_;
    QLabel* problem_;
    QToolButton* playPause_;
    QSlider* position_;
    QLabel* time_;
};
