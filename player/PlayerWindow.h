#pragma once

#include "PlayText.h"
#include "ResumeStore.h"
#include "TroubleCheck.h"

#include <QMediaPlayer>
#include <QWidget>

class ControlBar;
class QAudioOutput;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVideoWidget;

// The exact title the client looks for when it hands a lesson to a running player.
QString playerWindowTitle();

// Plays one lesson at a time with the controls and keys of a desktop player, continues each lesson where this
// user left it, and shows any trouble in the window with a way to try again.
class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(const QString& resumeFile = ResumeStore::defaultPath(), QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // Who named the lesson: the learner, on the player's command line, or a program over the window channel.
    enum class From { CommandLine, Client };
    Q_ENUM(From)
    // Replaces whatever lesson was playing, keeping its place first. Web addresses play from anyone, files
    // only from the command line; anything else is refused as no address at all.
    void play(const PlayText& lesson, From from);
    // Shows the window in front, out of the task bar if it was minimised.
    void bringToFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOnPicture(QObject* watched, const QPoint& globalPosition) const;
    void renewPlayer();
    void addKeys();
    void load();
    QUrl lessonUrl() const;
    void togglePlaying();
    void skip(qint64 milliseconds);
    void changeVolume(int steps);
    void setVolume(float volume);
    void setMuted(bool muted);
    void setSpeed(double speed);
    void toggleFullScreen();
    void leaveFullScreen();
    // Out of full screen they are always shown.
    void showControls(bool shown);
    void followStatus(QMediaPlayer::MediaStatus status);
    void settleWhenSeekable();
    void startOver();
    bool endedEarly() const;
    void showProblem(QMediaPlayer::Error error, const QString& detail);
    void explainProblem(TroubleCheck::Cause cause, int httpStatus);
    void showProblemText(const QString& text, bool canRetry = true);
    void fitToVideo();
    void keepPlace();
    void keepPlaceOnFailure();

    ResumeStore store_;
    PlayText lesson_;
    From from_ = From::Client;
    qint64 resumeAt_ = 0;  // a place to continue from once the lesson can seek
    bool settled_ = false; // the lesson has been moved to its place and speed once it could seek
    bool failed_ = false;
    bool interrupted_ = false; // it failed after it had started
    bool fitted_ = false;
    quint64 lastDoubleClick_ = 0; // one double-click reaches both the picture's window and its widget

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audio_;
    QLabel* title_;
    QStackedWidget* screen_;
    QVideoWidget* video_;
    QLabel* problem_;
    QPushButton* retry_;
    QLabel* buffering_;
    QLabel* notice_;
    QPushButton* startOver_;
    ControlBar* controls_;
    QWidget* statusLine_;
    QTimer* noticeTimer_;
    QTimer* keepTimer_;
    QTimer* idleTimer_; // in full screen: the mouse has rested
    TroubleCheck* troubleCheck_;
    QString problemDetail_; // the media framework's own words, kept under the learner's
};
