#include "PlayerWindow.h"

#include "core/PlayerContract.h"

#include <QAudioOutput>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

QString clockText(qint64 milliseconds, bool withHours) {
    const QTime time = QTime(0, 0).addMSecs(milliseconds);
    return time.toString(withHours ? QStringLiteral("h:mm:ss") : QStringLiteral("mm:ss"));
}

} // namespace

QString playerWindowTitle() {
    return QString::fromUtf8(player_contract::WindowTitle);
}

PlayerWindow::PlayerWindow(QWidget* parent)
    : QWidget(parent), player_(new QMediaPlayer(this)), audio_(new QAudioOutput(this)),
      title_(new QLabel(this)), video_(new QVideoWidget(this)), problem_(new QLabel(this)),
      playPause_(new QToolButton(this)), position_(new QSlider(Qt::Horizontal, this)),
      time_(new QLabel(this)) {
    setWindowTitle(playerWindowTitle());
    resize(640, 420);

    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::PlainText);

    QPalette dark = video_->palette();
    dark.setColor(QPalette::Window, Qt::black);
    video_->setPalette(dark);
    video_->setAutoFillBackground(true);
    video_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #c0392b;"));
    problem_->hide();

    playPause_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    playPause_->setAutoRaise(true);
    position_->setRange(0, 0);
    showPosition(0);

    auto* controls = new QHBoxLayout;
    controls->addWidget(playPause_);
    controls->addWidget(position_, 1);
    controls->addWidget(time_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(video_, 1);
    layout->addWidget(problem_);
    layout->addLayout(controls);

    player_->setAudioOutput(audio_);
    player_->setVideoOutput(video_);
    connect(playPause_, &QToolButton::clicked, this, &PlayerWindow::togglePlaying);
    connect(position_, &QSlider::sliderMoved, player_, &QMediaPlayer::setPosition);
    connect(player_, &QMediaPlayer::positionChanged, this, &PlayerWindow::showPosition);
    connect(player_, &QMediaPlayer::durationChanged, this, &PlayerWindow::showDuration);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        const bool playing = state == QMediaPlayer::PlayingState;
        playPause_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        player_->stop();
        showProblem(tr("无法播放：%1").arg(text));
    });
}

void PlayerWindow::play(const PlayText& lesson) {
    title_->setText(lesson.title);
    problem_->hide();
    const QUrl address = QUrl::fromUserInput(lesson.address, QDir::currentPath());
    player_->setSource(address);
    if (address.isEmpty()) return showProblem(tr("没有播放地址。"));
    if (!player_->isAvailable()) return showProblem(tr("本机没有可用的媒体播放组件。"));
    player_->play();
}

void PlayerWindow::togglePlaying() {
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void PlayerWindow::showPosition(qint64 position) {
    if (!position_->isSliderDown()) position_->setValue(static_cast<int>(position));
    const qint64 duration = player_->duration();
    const bool withHours = duration >= 3600 * 1000;
    time_->setText(clockText(position, withHours) + QStringLiteral(" / ") + clockText(duration, withHours));
}

void PlayerWindow::showDuration(qint64 duration) {
    position_->setRange(0, static_cast<int>(duration));
    showPosition(player_->position());
}

void PlayerWindow::showProblem(const QString& text) {
    problem_->setText(text);
    problem_->show();
}
