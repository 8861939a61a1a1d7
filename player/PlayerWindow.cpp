#include "PlayerWindow.h"

#include "ButtonKeys.h"
#include "ClockText.h"
#include "ControlBar.h"

#include "core/PlayerContract.h"
#include "resources/ArtPicture.h"
#include "widgets/ReaderNames.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr qint64 skipStep = 5000;
constexpr float volumeStep = 0.05f;
// A place this close to either end is not worth continuing from.
constexpr qint64 resumeMargin = 5000;
constexpr int keepEveryMs = 5000;
constexpr int noticeMs = 8000;
// How long the mouse rests in full screen before the controls and the pointer leave the picture alone.
constexpr int idleMs = 3000;

QString causeText(TroubleCheck::Cause cause, int httpStatus) {
    switch (cause) {
    case TroubleCheck::Cause::Unreachable:
        return QObject::tr("无法连接到课件地址，请检查网络后重试。");
    case TroubleCheck::Cause::Missing:
        return QObject::tr("找不到这节课的课件，请稍后重试或联系客服。");
    case TroubleCheck::Cause::Refused:
        return QObject::tr("课件服务器拒绝了请求（HTTP %1），请稍后重试。").arg(httpStatus);
    // Leaves the switch for the return below, which also gives the function a result after the
    // last case.
    case TroubleCheck::Cause::Undecodable:
        break;
    }
    return QObject::tr("这节课的课件格式无法解码，无法播放。");
}

} // namespace

QString playerWindowTitle() {
    return QString::fromUtf8(player_contract::WindowTitle);
}

PlayerWindow::PlayerWindow(const QString& resumeFile, QWidget* parent)
    : QWidget(parent), store_(resumeFile),
      // No device: the automatic sink, which picks the pitch-keeping one when it is registered.
      audio_(new QAudioOutput(QAudioDevice(), this)), title_(new QLabel(this)),
      screen_(new QStackedWidget(this)), video_(new QVideoWidget(screen_)), problem_(new QLabel(screen_)),
      retry_(new QPushButton(tr("重试"), screen_)), buffering_(new QLabel(this)), notice_(new QLabel(this)),
      startOver_(new QPushButton(tr("从头播放"), this)), controls_(new ControlBar(this)),
      statusLine_(new QWidget(this)), noticeTimer_(new QTimer(this)), keepTimer_(new QTimer(this)),
      idleTimer_(new QTimer(this)), troubleCheck_(new TroubleCheck(this)) {
    setWindowTitle(playerWindowTitle());
    // Its own, so that the task bar tells the player from the client.
    setWindowIcon(QIcon(art::picture(u"player.png")));
    widgets::announceAsWindow(this);
    resize(800, 560);

    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::PlainText);

    QPalette dark = screen_->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    screen_->setPalette(dark);
    screen_->setAutoFillBackground(true);
    screen_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    screen_->setMinimumSize(320, 180);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setAlignment(Qt::AlignCenter);
    retry_->setObjectName(QStringLiteral("retry"));
    takeButtonKeys(retry_);
    auto* problemPage = new QWidget(screen_);
    auto* problemLayout = new QVBoxLayout(problemPage);
    problemLayout->addStretch();
    problemLayout->addWidget(problem_);
    problemLayout->addWidget(retry_, 0, Qt::AlignCenter);
    problemLayout->addStretch();
    screen_->addWidget(video_);
    screen_->addWidget(problemPage);

    buffering_->setObjectName(QStringLiteral("buffering"));
    notice_->setObjectName(QStringLiteral("resumeNotice"));
    startOver_->setObjectName(QStringLiteral("startOver"));
    // Reached by Tab only: a click on it must not leave the focus where Space would press it again.
    startOver_->setFocusPolicy(Qt::TabFocus);
    takeButtonKeys(startOver_);
    buffering_->hide();
    notice_->hide();
    startOver_->hide();
    // A row of fixed height, so that the picture does not jump when a notice comes or goes.
    statusLine_->setFixedHeight(startOver_->sizeHint().height());
    auto* statusRow = new QHBoxLayout(statusLine_);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(buffering_);
    statusRow->addWidget(notice_);
    statusRow->addWidget(startOver_);
    statusRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(screen_, 1);
    layout->addWidget(statusLine_);
    layout->addWidget(controls_);

    renewPlayer();
    setVolume(store_.volume());
    setMuted(store_.muted());
    setSpeed(store_.speed());

    connect(controls_->playPause, &QToolButton::clicked, this, &PlayerWindow::togglePlaying);
    connect(controls_->seekBar, &QSlider::sliderMoved, this,
            [this](int position) { player_->setPosition(position); });
    connect(controls_->seekBar, &QSlider::actionTriggered, this, [this] {
        // A click beside the handle or a wheel step moves it; the player follows once the move is made.
        QTimer::singleShot(0, this, [this] { player_->setPosition(controls_->seekBar->sliderPosition()); });
    });
    connect(controls_->mute, &QToolButton::clicked, this, [this] { setMuted(!audio_->isMuted()); });
    connect(controls_->volume, &QSlider::valueChanged, this,
            [this](int value) { setVolume(value / 100.0f); });
    connect(controls_->speed, &QComboBox::currentIndexChanged, this,
            [this] { setSpeed(controls_->speed->currentData().toDouble()); });
    connect(controls_->fullScreen, &QToolButton::clicked, this, &PlayerWindow::toggleFullScreen);
    connect(retry_, &QPushButton::clicked, this, &PlayerWindow::load);
    connect(startOver_, &QPushButton::clicked, this, &PlayerWindow::startOver);

    connect(troubleCheck_, &TroubleCheck::found, this, &PlayerWindow::explainProblem);
    // Queued: resizing while the sink is handing over a frame stalls the stream for good.
    connect(video_->videoSink(), &QVideoSink::videoSizeChanged, this, &PlayerWindow::fitToVideo,
            Qt::QueuedConnection);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);
    connect(noticeTimer_, &QTimer::timeout, startOver_, &QWidget::hide);
    connect(keepTimer_, &QTimer::timeout, this, &PlayerWindow::keepPlace);
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(idleMs);
    connect(idleTimer_, &QTimer::timeout, this, [this] { showControls(false); });

    addKeys();
    qApp->installEventFilter(this);
    if (QScreen* here = screen()) move(here->availableGeometry().center() - rect().center());
}

PlayerWindow::~PlayerWindow() {
    qApp->removeEventFilter(this);
    // This is the last point where store_ and player_ both exist: the members are destroyed after
    // this body, and the child objects after them.
    keepPlace();
}

// A fresh player for each source: once the media framework has failed on a source, the same player does not
// load it again.
void PlayerWindow::renewPlayer() {
    if (player_) {
        player_->disconnect(this); // its last signals would reach a window that no longer holds it
        delete player_;
    }
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(audio_);
    player_->setVideoOutput(video_);
    const auto showTimes = [this] { controls_->showTimes(player_->position(), player_->duration()); };
    connect(player_, &QMediaPlayer::positionChanged, this, showTimes);
    connect(player_, &QMediaPlayer::durationChanged, this, showTimes);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        const bool playing = state == QMediaPlayer::PlayingState;
        controls_->showPlaying(playing);
        if (playing)
            keepTimer_->start(keepEveryMs);
        else {
            keepTimer_->stop();
            keepPlace();
        }
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &PlayerWindow::followStatus);
    connect(player_, &QMediaPlayer::seekableChanged, this, &PlayerWindow::settleWhenSeekable);
    connect(player_, &QMediaPlayer::bufferProgressChanged, this,
            [this](float progress) { buffering_->setText(tr("正在缓冲… %1%").arg(qRound(progress * 100))); });
    connect(player_, &QMediaPlayer::errorOccurred, this, &PlayerWindow::showProblem);
}

void PlayerWindow::addKeys() {
    // Application-wide: after a click on the picture the focus sits in the video's own window, not a widget.
    const auto key = [this](QKeySequence sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(Qt::Key_Space, [this] { togglePlaying(); });
    key(Qt::Key_Left, [this] { skip(-skipStep); });
    key(Qt::Key_Right, [this] { skip(skipStep); });
    key(Qt::Key_Up, [this] { changeVolume(1); });
    key(Qt::Key_Down, [this] { changeVolume(-1); });
    key(Qt::Key_F, [this] { toggleFullScreen(); });
    key(Qt::Key_M, [this] { setMuted(!audio_->isMuted()); });
    key(Qt::Key_Escape, [this] { leaveFullScreen(); });
}

void PlayerWindow::play(const PlayText& lesson, From from) {
    keepPlace();
    lesson_ = lesson;
    from_ = from;
    title_->setText(lesson.title);
    fitted_ = false;
    load();
}

void PlayerWindow::load() {
    screen_->setCurrentWidget(video_);
    notice_->hide();
    startOver_->hide();
    troubleCheck_->cancel();
    problemDetail_.clear();
    resumeAt_ = store_.positionOf(lesson_.address);
    settled_ = false;
    failed_ = false;
    interrupted_ = false;
    const QUrl address = lessonUrl();
    if (!player_->source().isEmpty()) renewPlayer();
    if (address.isEmpty()) return showProblemText(tr("没有播放地址。"), false);
    if (!player_->isAvailable()) return showProblemText(tr("本机没有可用的媒体播放组件。"));
    player_->setSource(address);
    player_->play();
}

QUrl PlayerWindow::lessonUrl() const {
    const QUrl web(lesson_.address);
    const QString scheme = web.scheme().toLower();
    if ((scheme == u"http" || scheme == u"https") && !web.host().isEmpty()) return web;
    // The media framework would open anything it has a source for, streaming protocols that connect out and
    // files of the machine included: only the learner may name a file.
    if (from_ != From::CommandLine) return {};
    const QUrl file = QUrl::fromUserInput(lesson_.address, QDir::currentPath(), QUrl::AssumeLocalFile);
    return file.isLocalFile() ? file : QUrl();
}

void PlayerWindow::bringToFront() {
    // Clears only the minimised flag, so a maximised or full-screen window comes back as it was.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PlayerWindow::togglePlaying() {
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void PlayerWindow::skip(qint64 milliseconds) {
    if (!player_->isSeekable()) return;
    const qint64 duration = player_->duration();
    // At 3000 ms a step back gives -2000, which becomes 0; at 58000 of 60000 ms a step forward
    // gives 63000, which becomes 60000. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    player_->setPosition(
        std::clamp(player_->position() + milliseconds, qint64{0}, std::max(duration, qint64{0})));
}

void PlayerWindow::changeVolume(int steps) {
    setVolume(std::clamp(audio_->volume() + steps * volumeStep, 0.0f, 1.0f));
    // Turning the volume up shows a wish to hear something, so it ends the mute; turning it down
    // leaves the mute alone.
    if (steps > 0 && audio_->isMuted()) setMuted(false);
}

void PlayerWindow::setVolume(float volume) {
    audio_->setVolume(volume);
    // This changes the store in memory; the file receives it with the next save. The same goes for
    // mute and speed.
    store_.setVolume(volume);
    controls_->showVolume(volume, audio_->isMuted());
}

void PlayerWindow::setMuted(bool muted) {
    audio_->setMuted(muted);
    store_.setMuted(muted);
    controls_->showVolume(audio_->volume(), muted);
}

void PlayerWindow::setSpeed(double speed) {
    store_.setSpeed(speed);
    controls_->showSpeed(speed);
    if (settled_) player_->setPlaybackRate(speed);
}

void PlayerWindow::toggleFullScreen() {
    if (isFullScreen()) return leaveFullScreen();
    title_->hide();
    // Edge to edge: no frame of the window's colour around the picture.
    layout()->setContentsMargins({});
    layout()->setSpacing(0);
    showFullScreen();
    controls_->showFullScreen(true);
    idleTimer_->start();
}

void PlayerWindow::leaveFullScreen() {
    if (!isFullScreen()) return;
    idleTimer_->stop();
    showControls(true);
    showNormal();
    title_->show();
    layout()->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin),
                                 style()->pixelMetric(QStyle::PM_LayoutTopMargin),
                                 style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                                 style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    layout()->setSpacing(-1);
    controls_->showFullScreen(false);
}

void PlayerWindow::showControls(bool shown) {
    if (!shown && !isFullScreen()) return;
    controls_->setVisible(shown);
    statusLine_->setVisible(shown);
    if (shown)
        unsetCursor();
    else
        setCursor(Qt::BlankCursor);
}

void PlayerWindow::followStatus(QMediaPlayer::MediaStatus status) {
    switch (status) {
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::StalledMedia:
        if (buffering_->isHidden()) buffering_->setText(tr("正在缓冲…"));
        buffering_->show();
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        buffering_->hide();
        settleWhenSeekable();
        break;
    case QMediaPlayer::EndOfMedia:
        buffering_->hide();
        // A file cut short ends as if it were whole, only too early.
        if (endedEarly()) return showProblem(QMediaPlayer::ResourceError, {});
        store_.forget(lesson_.address);
        store_.save();
        break;
    default:
        buffering_->hide();
        break;
    }
}

void PlayerWindow::settleWhenSeekable() {
    if (settled_ || !player_->isSeekable()) return;
    settled_ = true;
    // The speed is the learner's, not the lesson's: each new source gets it. It reaches the stream only with
    // a seek, so not before the stream can seek, which over HTTP comes after it has loaded.
    player_->setPlaybackRate(store_.speed());
    if (resumeAt_ <= 0) return;
    player_->setPosition(resumeAt_);
    notice_->setText(tr("从 %1 继续播放").arg(clockText(resumeAt_, player_->duration())));
    notice_->show();
    startOver_->show();
    noticeTimer_->start(noticeMs);
    resumeAt_ = 0;
}

void PlayerWindow::startOver() {
    player_->setPosition(0);
    notice_->hide();
    startOver_->hide();
    store_.forget(lesson_.address);
    // Needed when the lesson is paused; a seek alone would leave it so.
    player_->play();
}

bool PlayerWindow::endedEarly() const {
    return player_->mediaStatus() == QMediaPlayer::EndOfMedia &&
           player_->position() < player_->duration() - resumeMargin;
}

void PlayerWindow::showProblem(QMediaPlayer::Error error, const QString& detail) {
    keepPlaceOnFailure();
    // A lesson that failed after it had started was cut off on its way here, whatever the address says now.
    interrupted_ = settled_;
    player_->stop();
    problemDetail_ = detail;
    showProblemText(interrupted_ ? tr("播放中断了：这节课的课件没有完整收到，请检查网络。")
                                 : tr("无法播放这节课。"));
    // Whether the address answers tells the learner more than the media framework's words.
    if (error == QMediaPlayer::ResourceError || error == QMediaPlayer::FormatError ||
        error == QMediaPlayer::NetworkError)
        troubleCheck_->check(player_->source());
}

void PlayerWindow::explainProblem(TroubleCheck::Cause cause, int httpStatus) {
    if (interrupted_ && cause == TroubleCheck::Cause::Undecodable) return;
    showProblemText(causeText(cause, httpStatus));
}

void PlayerWindow::showProblemText(const QString& text, bool canRetry) {
    buffering_->hide();
    QString shown = text;
    if (const qint64 place = store_.positionOf(lesson_.address); place > 0)
        shown +=
            QLatin1Char('\n') + tr("已记住播放位置 %1，点“重试”从这里继续。").arg(clockText(place, place));
    if (!problemDetail_.isEmpty()) shown += QStringLiteral("\n（%1）").arg(problemDetail_);
    problem_->setText(shown);
    retry_->setVisible(canRetry);
    screen_->setCurrentIndex(1);
}

void PlayerWindow::fitToVideo() {
    const QSize video = video_->videoSink()->videoSize();
    // Fits the window once per lesson. Full screen and maximised return before fitted_ is set, so
    // a later size change can still fit the window.
    if (fitted_ || !video.isValid() || isFullScreen() || isMaximized()) return;
    fitted_ = true;
    QScreen* here = screen();
    if (!here) return;
    const QRect room = here->availableGeometry();
    // Everything in the window around the picture: title, status row, controls and margins. With
    // 20 x 140 of it on a 1920 x 1080 desktop, nine tenths is 1728 x 972, which leaves 1708 x 832
    // for the picture. A 1920 x 1080 video is then scaled to 1479 x 832, and a 640 x 360 one keeps
    // its size.
    const QSize chrome = size() - screen_->size();
    const QSize largest = room.size() * 9 / 10 - chrome;
    const QSize picture = video.width() <= largest.width() && video.height() <= largest.height()
                              ? video
                              : video.scaled(largest, Qt::KeepAspectRatio);
    resize(picture + chrome);
    move(room.center() - rect().center());
}

// Keeps the lesson's place for next time; called while it plays, on pause, on a new lesson and at the end.
void PlayerWindow::keepPlace() {
    const qint64 duration = player_->duration();
    // A lesson that never loaded, or has not yet moved to its old place, has nothing new to keep; one that
    // failed kept its place when it failed.
    if (failed_ || lesson_.address.isEmpty() || duration <= 0 || resumeAt_ > 0) return;
    const qint64 position = player_->position();
    if (player_->mediaStatus() == QMediaPlayer::EndOfMedia || position < resumeMargin ||
        position > duration - resumeMargin)
        store_.forget(lesson_.address);
    else
        store_.remember(lesson_.address, position);
    store_.save();
}

// A failure is no sign that the learner is done with the lesson: the place is kept however early it came, and
// a place kept before stays when the lesson failed before reaching it.
void PlayerWindow::keepPlaceOnFailure() {
    if (failed_) return;
    failed_ = true;
    const qint64 position = player_->position();
    if (lesson_.address.isEmpty() || resumeAt_ > 0 || position < resumeMargin) return;
    store_.remember(lesson_.address, position);
    store_.save();
}

bool PlayerWindow::isOnPicture(QObject* watched, const QPoint& globalPosition) const {
    // The problem page takes the video's place on the screen, so a double-click there must not
    // count as one on the picture.
    if (screen_->currentWidget() != video_ || !video_->rect().contains(video_->mapFromGlobal(globalPosition)))
        return false;
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget == video_ || video_->isAncestorOf(widget);
    // The picture may be drawn in a native window of its own inside the video widget.
    auto* window = qobject_cast<QWindow*>(watched);
    // The main window's own handle is ruled out, since it receives clicks for all its widgets; the
    // widget under the pointer is judged when the event reaches it.
    return window && window != windowHandle();
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    // Seen on the windows themselves, so that a move over any part of the picture counts.
    if (event->type() == QEvent::MouseMove && isFullScreen()) {
        showControls(true);
        idleTimer_->start();
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* click = static_cast<QMouseEvent*>(event);
        if (click->timestamp() != lastDoubleClick_ &&
            isOnPicture(watched, click->globalPosition().toPoint())) {
            lastDoubleClick_ = click->timestamp();
            toggleFullScreen();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
