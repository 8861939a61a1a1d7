#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

// The row under the picture: play/pause, elapsed time, seek bar, total time, mute, volume, speed and full
// screen. It only shows state; the window connects the controls to the player. Tab reaches each control; a
// focused button takes Space and Enter, the volume bar its arrows and the speed list its own keys, while
// every other key stays the window's.
class ControlBar : public QWidget {
    Q_OBJECT
public:
    explicit ControlBar(QWidget* parent = nullptr);

    // The speeds offered, slowest first.
    static const QList<double>& speeds();

    void showTimes(qint64 position, qint64 duration);
    void showPlaying(bool playing);
    void showVolume(float volume, bool muted);
    void showSpeed(double speed);
    void showFullScreen(bool fullScreen);

    QToolButton* const playPause;
    QSlider* const seekBar;
    QToolButton* const mute;
    QSlider* const volume;
    QComboBox* const speed;
    QToolButton* const fullScreen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* elapsed_;
    QLabel* total_;
};
