/*
 * Accepts each mouse press, which ends Qt's propagation to the parent widget.
 */
#include "catalog/PlainPanel.h"

#include <QMouseEvent>

PlainPanel::PlainPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void PlainPanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
