/*
 * Hover tracking repaints the button as the mouse enters or leaves, so paintEvent can show or drop
 * its frame.
 */
#include "catalog/TileButton.h"

#include <QPainter>

TileButton::TileButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TileButton::paintEvent(QPaintEvent*) {
    if (!isDown() && !underMouse()) return;
    QPainter painter(this);
    painter.setPen(palette().color(isDown() ? QPalette::Dark : QPalette::Highlight));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence the
    // shrinking.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
