/*
 * Makes a label behave as a link: entering and leaving switch its look, and a left release over it
 * reports the click.
 */
#include "widgets/LinkLabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(text, parent), restingFont_(font) {
    setCursor(Qt::PointingHandCursor);
    setHot(false);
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
    // A press dragged off the label and released outside emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
