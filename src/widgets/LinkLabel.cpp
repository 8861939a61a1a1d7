#include "widgets/LinkLabel.h"

#include "widgets/ReaderNames.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

LinkLabel::LinkLabel(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(text, parent), restingFont_(font) {
    widgets::installReaderInterfaces();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setHot(false);
}

void LinkLabel::open() {
    emit clicked();
}

void LinkLabel::setHot(bool hot) {
    // Starting from restingFont_ removes the hover underline again but keeps one the font itself
    // has.
    QFont shown = restingFont_;
    shown.setUnderline(hot || restingFont_.underline());
    setFont(shown);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, hot ? Qt::red : Qt::blue);
    setPalette(colours);
}

void LinkLabel::enterEvent(QEnterEvent*) {
    setHot(true);
}

void LinkLabel::leaveEvent(QEvent*) {
    setHot(false);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // An accepted press stops here; other buttons pass on to the parent widget.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            open();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

// The style's dotted focus frame, drawn over the text's own box: the label keeps its size and place.
void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}
