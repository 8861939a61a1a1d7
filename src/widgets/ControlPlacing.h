#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QToolButton>
#include <QWidget>

// Small helpers for windows laid out control by control at fixed places, each control named as the
// tests and the layout tables know it.
namespace controls {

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

// A caption-less flat button with a hand cursor, lying over artwork that draws its face.
inline QToolButton* flatButton(QWidget* parent, const char* name, QRect geometry) {
    auto* button = place(new QToolButton(parent), name, geometry);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace controls
