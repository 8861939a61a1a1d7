#pragma once

#include "widgets/KeyboardUse.h"
#include "widgets/ReaderNames.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QToolButton>
#include <QWidget>

// Small helpers for windows laid out control by control at fixed places, each control named as the
// tests and the layout tables know it.
namespace widgets {

template <class Widget> Widget* place(Widget* widget, const char* name, QRect geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Labels take the width of their text from their place on, so no face of the CJK fallbacks cuts it off.
inline QLabel* label(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    QLabel* made = place(new QLabel(text, parent), name, geometry);
    made->adjustSize();
    return made;
}

inline void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A frame drawn in `frameStyle` (a QFrame shape and shadow), as panels and separator lines are.
inline QFrame* frame(QWidget* parent, const char* name, QRect geometry, int frameStyle) {
    QFrame* made = place(new QFrame(parent), name, geometry);
    made->setFrameStyle(frameStyle);
    return made;
}

// A frameless panel filled with one colour.
inline QFrame* filledPanel(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    QFrame* panel = place(new QFrame(parent), name, geometry);
    panel->setAutoFillBackground(true);
    setColour(panel, QPalette::Window, colour);
    return panel;
}

// A decorating picture at its own size, its top left corner at `at`.
inline QLabel* picture(QWidget* parent, const char* name, QPoint at, const QPixmap& pixmap) {
    QLabel* made = place(new QLabel(parent), name, {at, pixmap.size()});
    widgets::hideDecoration(made);
    made->setPixmap(pixmap);
    return made;
}

// A flat button with a hand cursor, lying over artwork that draws its face. The mouse leaves the keyboard
// focus where it was; Tab reaches it, and Space or Enter clicks it. A button without a caption is named for
// readers by `readerName`.
inline QToolButton* flatButton(QWidget* parent, const char* name, QRect geometry,
                               const QString& readerName = {}) {
    auto* button = place(new QToolButton(parent), name, geometry);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(readerName);
    clickOnEnter(button);
    return button;
}

// A flat button showing `icon` at the icon's own size, with `caption` beside it when there is one; readers
// say the caption, or `readerName` for a button without one.
inline QToolButton* iconButton(QWidget* parent, const char* name, QRect geometry, const QIcon& icon,
                               const QString& caption = {}, const QString& readerName = {}) {
    QToolButton* button = flatButton(parent, name, geometry, readerName);
    button->setIcon(icon);
    button->setIconSize(icon.availableSizes().value(0, QSize(16, 16)));
    button->setText(caption);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace widgets
