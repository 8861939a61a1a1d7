#include "ControlBar.h"

#include "ClockText.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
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
    // The keys belong to the whole window (Space plays, the arrows seek), not to whichever button has focus.
    button->setFocusPolicy(Qt::NoFocus);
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

} // namespace

ControlBar::ControlBar(QWidget* parent)
    : QWidget(parent), playPause(flatButton(this, tr("播放/暂停（空格）"))),
      seekBar(new QSlider(Qt::Horizontal, this)), mute(flatButton(this, tr("静音（M）"))),
      volume(new QSlider(Qt::Horizontal, this)), speed(new QComboBox(this)),
      fullScreen(flatButton(this, tr("全屏（F）"))), elapsed_(new QLabel(this)), total_(new QLabel(this)) {
    seekBar->setObjectName(QStringLiteral("seekBar"));
    seekBar->setRange(0, 0);
    auto* jumping = new JumpingSliderStyle(QApplication::style()->name());
    jumping->setParent(seekBar);
    seekBar->setStyle(jumping);
    seekBar->setSingleStep(std::max(1, wheelNotchMs / QApplication::wheelScrollLines()));
    seekBar->setFocusPolicy(Qt::NoFocus);
    seekBar->setToolTip(tr("点击或拖动以跳转（← →）"));
    volume->setRange(0, 100);
    volume->setFixedWidth(90);
    volume->setFocusPolicy(Qt::NoFocus);
    volume->setToolTip(tr("音量（↑ ↓）"));
    speed->setObjectName(QStringLiteral("speed"));
    speed->setFocusPolicy(Qt::NoFocus);
    speed->setToolTip(tr("播放速度"));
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

    showTimes(0, 0);
    showPlaying(false);
    showFullScreen(false);
}

const QList<double>& ControlBar::speeds() {
    static const QList<double> all = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    return all;
}

void ControlBar::showTimes(qint64 position, qint64 duration) {
    const QSignalBlocker quiet(seekBar);
    if (seekBar->maximum() != duration) seekBar->setRange(0, static_cast<int>(duration));
    if (!seekBar->isSliderDown()) seekBar->setValue(static_cast<int>(position));
    elapsed_->setText(clockText(position, duration));
    total_->setText(clockText(duration, duration));
}

void ControlBar::showPlaying(bool playing) {
    playPause->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void ControlBar::showVolume(float level, bool muted) {
    const QSignalBlocker quiet(volume);
    volume->setValue(static_cast<int>(std::lround(level * 100)));
    mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    mute->setToolTip(muted ? tr("取消静音（M）") : tr("静音（M）"));
}

void ControlBar::showSpeed(double rate) {
    const QSignalBlocker quiet(speed);
    const int index = speed->findData(rate);
    speed->setCurrentIndex(index < 0 ? speed->findData(1.0) : index);
}

void ControlBar::showFullScreen(bool full) {
    fullScreen->setIcon(
        style()->standardIcon(full ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton));
    fullScreen->setToolTip(full ? tr("退出全屏（Esc）") : tr("全屏（F）"));
}
