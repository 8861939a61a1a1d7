#include "widgets/cProcessUnit.h"

#include "resources/ArtPicture.h"
#include "widgets/ReaderNames.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowMoving.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Becomes null by itself if the window is deleted, and ShowProcess then makes a new one.
QPointer<TcProcessForm> instance;

constexpr int kAnimationStepMs = 100;
constexpr int kCursorStepMs = 100;

QLabel* makeTextLabel(QWidget* parent, QPoint at, const QColor& colour) {
    auto* label = new QLabel(parent);
    QFont font = widgets::songFont(17);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setWordWrap(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(at);
    label->resize(174, 17);
    return label;
}

} // namespace

TcProcessForm::TcProcessForm(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("cProcessForm"));
    // The keyboard stays where the learner is: a request must not take the focus from the window it serves.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(378, 64);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("Panel2"));
    panel_->setGeometry(0, 0, 378, 64);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(2);
    panel_->setAutoFillBackground(true);
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, QColor(0xFD, 0xFD, 0xFD));
    panel_->setPalette(palette);
    panel_->installEventFilter(this);

    // The light grey copy lies one pixel above the black text and behind it: a light edge on the letters.
    textShadow_ = makeTextLabel(panel_, {61, 21}, QColor(0xCD, 0xCD, 0xCD));
    textShadow_->setObjectName(QStringLiteral("Label2"));
    widgets::hideDecoration(textShadow_);
    text_ = makeTextLabel(panel_, {61, 22}, Qt::black);
    text_->setObjectName(QStringLiteral("Label1"));
    text_->installEventFilter(this);
    setText(QStringLiteral("正在缓冲，请稍后..."));

    animation_ = new QLabel(panel_);
    animation_->setObjectName(QStringLiteral("Image2"));
    widgets::hideDecoration(animation_);
    animation_->setGeometry(2, 5, 50, 50);
    animation_->setAttribute(Qt::WA_TranslucentBackground);
    for (int i = 0; i < 8; ++i)
        animationFrames_.push_back(art::picture(QStringLiteral("busy-%1.png").arg(i)));
    animation_->setPixmap(animationFrames_.front());
    animationTimer_.setInterval(kAnimationStepMs);
    connect(&animationTimer_, &QTimer::timeout, this, [this] {
        animationFrame_ = (animationFrame_ + 1) % static_cast<int>(animationFrames_.size());
        animation_->setPixmap(animationFrames_[animationFrame_]);
    });
    animationTimer_.start();

    FormCreate();
}

void TcProcessForm::FormCreate() {
    for (int i = 0; i < 6; ++i)
        cursorFrames_.emplace_back(art::picture(QStringLiteral("cursor-busy-%1.png").arg(i)), 0, 0);
    cursorTimer_.setInterval(kCursorStepMs);
    connect(&cursorTimer_, &QTimer::timeout, this, [this] {
        if (!busyCursorShown_) return;
        cursorFrame_ = (cursorFrame_ + 1) % static_cast<int>(cursorFrames_.size());
        QGuiApplication::changeOverrideCursor(cursorFrames_[cursorFrame_]);
    });
    if (const QCursor* current = QGuiApplication::overrideCursor()) SavedCursor_ = *current;
}

void TcProcessForm::setText(const QString& text) {
    text_->setText(text);
    text_->adjustSize();
    textShadow_->setText(text_->text());
    textShadow_->adjustSize();
}

void TcProcessForm::showCentred() {
    widgets::centreOnScreen(*this);
    show();
    raise();
}

void TcProcessForm::setBusyCursor() {
    // Override cursors stack up, so repeated calls must push only one; restoreCursor pops it once.
    // The frame index is kept, and the next busy period goes on from there.
    if (!busyCursorShown_) {
        QGuiApplication::setOverrideCursor(cursorFrames_[cursorFrame_]);
        busyCursorShown_ = true;
        cursorTimer_.start();
    }
}

void TcProcessForm::restoreCursor() {
    if (!busyCursorShown_) return;
    cursorTimer_.stop();
    QGuiApplication::restoreOverrideCursor();
    busyCursorShown_ = false;
}

bool TcProcessForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click on the window or its text puts it away.
        if (watched == panel_ || watched == text_) hide();
    }
    return QWidget::eventFilter(watched, event);
}

// Null until ShowProcess has been called for the first time.
TcProcessForm* cProcessForm() {
    return instance.data();
}

void ShowProcess(unsigned char mode, const QString& text) {
    if (!instance) instance = new TcProcessForm();
    TcProcessForm& form = *instance;
    switch (mode) {
    case 0:
        form.setText(text);
        form.showCentred();
        QCoreApplication::processEvents();
        form.show();
        form.setCursor(form.cursorFrames_.front());
        form.panel_->setCursor(form.cursorFrames_.front());
        form.setBusyCursor();
        break;
    case 1:
        form.restoreCursor();
        form.hide();
        break;
    case 2:
        form.setText(text);
        form.showCentred();
        QCoreApplication::processEvents();
        form.setBusyCursor();
        break;
    default:
        break;
    }
}
