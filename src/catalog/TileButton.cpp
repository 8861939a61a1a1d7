#include "catalog/TileButton.h"

#include "catalog/ControlData.h"
#include "catalog/PlainPanel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOptionFocusRect>
#include <limits>

TileButton::TileButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(catalog::hintOf(parent));
}

void TileButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDown() || underMouse()) {
        painter.setPen(palette().color(isDown() ? QPalette::Dark : QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void TileButton::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier) return QAbstractButton::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (TileButton* next = neighbour(event->key())) next->setFocus(Qt::OtherFocusReason);
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void TileButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (auto* box = qobject_cast<QScrollArea*>(above)) {
            box->ensureWidgetVisible(parentWidget(), 0, 0);
            return;
        }
}

// Left and right step through the tiles in their order, which is the order they are read in; up and down go
// to the nearest tile of the row above or below, in the same column where there is one.
TileButton* TileButton::neighbour(int key) const {
    const QWidget* tile = parentWidget();
    QList<TileButton*> tiles;
    for (QObject* sibling : tile->parentWidget()->children())
        if (auto* panel = qobject_cast<PlainPanel*>(sibling); panel && !panel->isHidden())
            if (auto* button = panel->findChild<TileButton*>(QString(), Qt::FindDirectChildrenOnly))
                tiles.append(button);
    const qsizetype at = tiles.indexOf(const_cast<TileButton*>(this));
    if (key == Qt::Key_Left) return at > 0 ? tiles.at(at - 1) : nullptr;
    if (key == Qt::Key_Right) return at + 1 < tiles.size() ? tiles.at(at + 1) : nullptr;

    const QPoint here = tile->pos();
    TileButton* nearest = nullptr;
    int nearestDistance = std::numeric_limits<int>::max();
    for (TileButton* other : tiles) {
        const QPoint there = other->parentWidget()->pos();
        const bool rightWay = key == Qt::Key_Up ? there.y() < here.y() : there.y() > here.y();
        if (!rightWay) continue;
        const int distance = std::abs(there.y() - here.y()) * 4 + std::abs(there.x() - here.x());
        if (distance < nearestDistance) {
            nearest = other;
            nearestDistance = distance;
        }
    }
    return nearest;
}
