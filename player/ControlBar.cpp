/*
 * Builds a row of playback controls and turns the player's state into what they display. State
 * comes in through the show methods, which block the signals of a slider or the speed list while
 * setting it, so that a shown value is not reported back as the user's choice. Clicks, drags and
 * selections leave through the public widgets' own signals. Keys for the volume bar, the speed
 * list and its popup pass through eventFilter, which decides between the control and the window's
 * shortcuts.
 */
#include "ControlBar.h"

#include "ButtonKeys.h"
#include "ClockText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

QToolButton* flatButton(QWidget* parent, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    // A click must not take the focus, or the next Space would press this button instead of
    // reaching the window's shortcut.
    button->setFocusPolicy(Qt::TabFocus);
    takeButtonKeys(button);
    return button;
}

// A click on the seek bar jumps to where it lands, rather than a page towards it.
class JumpingSliderStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One notch of the wheel moves as far as one press of an arrow key.
constexpr int wheelNotchMs = 5000;

bool isOneOf(int key, std::initializer_list<int> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

// Widgets are created in the order the header declares them, and Tab visits them in that order
// too.
ControlBar::ControlBar(QWidget* parent)
    : QWidget(parent), playPause(flatButton(this, tr("播放/暂停（空格）"))),
      seekBar(new QSlider(Qt::Horizontal, this)), mute(flatButton(this, tr("静音（M）"))),
      volume(new QSlider(Qt::Horizontal, this)), speed(new QComboBox(this)),
      fullScreen(flatButton(this, tr("全屏（F）"))), elapsed_(new QLabel(this)), total_(new QLabel(this)) {
    seekBar->setObjectName(QStringLiteral("seekBar"));
    seekBar->setRange(0, 0);
    auto* jumping = new JumpingSliderStyle(QApplication::style()->name());
    // QWidget::setStyle takes no ownership, so the slider is made the parent that deletes the
    // style.
    jumping->setParent(seekBar);
    seekBar->setStyle(jumping);
    seekBar->setSingleStep(std::max(1, wheelNotchMs / QApplication::wheelScrollLines()));
    seekBar->setFocusPolicy(Qt::TabFocus);
    seekBar->setToolTip(tr("点击或拖动以跳转（← →）"));
    seekBar->setAccessibleName(tr("播放进度"));
    volume->setRange(0, 100);
    volume->setFixedWidth(90);
    volume->setFocusPolicy(Qt::TabFocus);
    volume->setToolTip(tr("音量（↑ ↓）"));
    volume->setAccessibleName(tr("音量"));
    speed->setObjectName(QStringLiteral("speed"));
    speed->setFocusPolicy(Qt::TabFocus);
    speed->setToolTip(tr("播放速度"));
    speed->setAccessibleName(tr("播放速度"));
    // While the list is open its view receives the keys, so the view needs the filter as well.
    for (QObject* keyOwner : std::initializer_list<QObject*>{volume, speed, speed->view()})
        keyOwner->installEventFilter(this);
    // The number itself is kept as item data, for showSpeed to find and the window to read; 1.0
    // reads "1×".
    for (double rate : speeds())
        speed->addItem(QString::number(rate) + QStringLiteral("×"), rate);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(playPause);
    row->addWidget(elapsed_);
    row->addWidget(seekBar, 1);
    row->addWidget(total_);
    row->addWidget(mute);
    row->addWidget(volume);
    row->addWidget(speed);
    row->addWidget(fullScreen);

    // Volume and speed wait for the window: until showVolume and showSpeed run, the mute button
    // has no icon and the list stands at 0.5×.
    showTimes(0, 0);
    showPlaying(false);
    showFullScreen(false);
}

const QList<double>& ControlBar::speeds() {
    // Keep 1.0 here, because showSpeed falls back to it.
    static const QList<double> all = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    return all;
}

void ControlBar::showTimes(qint64 position, qint64 duration) {
    const QSignalBlocker quiet(seekBar);
    // The range goes first, since setValue clamps: in the initial 0 to 0, a position of 60000
    // would become 0.
    if (seekBar->maximum() != duration) seekBar->setRange(0, static_cast<int>(duration));
    // A handle being dragged stays under the mouse, while the elapsed label goes on following the
    // player.
    if (!seekBar->isSliderDown()) seekBar->setValue(static_cast<int>(position));
    elapsed_->setText(clockText(position, duration));
    total_->setText(clockText(duration, duration));
}

void ControlBar::showPlaying(bool playing) {
    playPause->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause->setAccessibleName(playing ? tr("暂停") : tr("播放"));
}

void ControlBar::showVolume(float level, bool muted) {
    const QSignalBlocker quiet(volume);
    // Rounded, as a level just below 0.35 would otherwise show as 34.
    volume->setValue(static_cast<int>(std::lround(level * 100)));
    mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    mute->setToolTip(muted ? tr("取消静音（M）") : tr("静音（M）"));
    mute->setAccessibleName(muted ? tr("取消静音") : tr("静音"));
}

void ControlBar::showSpeed(double rate) {
    const QSignalBlocker quiet(speed);
    const int index = speed->findData(rate);
    // A rate that is not offered, such as 3.0, is displayed as 1×; the player is not told.
    speed->setCurrentIndex(index < 0 ? speed->findData(1.0) : index);
}

void ControlBar::showFullScreen(bool full) {
    fullScreen->setIcon(
        style()->standardIcon(full ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton));
    fullScreen->setToolTip(full ? tr("退出全屏（Esc）") : tr("全屏（F）"));
    fullScreen->setAccessibleName(full ? tr("退出全屏") : tr("全屏"));
}

// The window's keys are application shortcuts; a control with the focus claims the keys it works by before
// they reach them (the buttons through takeButtonKeys).
bool ControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Combinations such as Ctrl+Left stay unclaimed, but keys from the numeric keypad count as
    // plain ones.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    const bool enter = isOneOf(key->key(), {Qt::Key_Return, Qt::Key_Enter});
    if (watched == speed && enter && event->type() == QEvent::KeyPress) {
        speed->showPopup();
        return true;
    }
    if (event->type() != QEvent::ShortcutOverride) return false;
    // Left and Right are left out for the closed speed list, so they still seek; the open list
    // also claims Escape, which would otherwise leave full screen.
    if (watched == volume)
        key->setAccepted(isOneOf(key->key(), {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}));
    else if (watched == speed)
        key->setAccepted(
            isOneOf(key->key(), {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down}));
    else
        key->setAccepted(isOneOf(key->key(), {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up,
                                              Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Escape}));
    // Claiming the override only keeps the shortcut from firing. Space on the speed list is
    // accepted here, then returns as a KeyPress that this filter lets through to the combo box.
    return key->isAccepted();
}
