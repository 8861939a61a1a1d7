#pragma once

// What a screen reader meets in a window, read through Qt's accessibility interfaces, as the platform bridges
// (AT-SPI, UI Automation) read it.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace guitest {

inline QAccessibleInterface* readerView(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

inline QString spokenName(QObject* object) {
    QAccessibleInterface* view = readerView(object);
    return view ? view->text(QAccessible::Name) : QString();
}

// Roles of the controls that act or hold a value.
inline bool actsOrHoldsValue(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::MenuItem:
    case QAccessible::PopupMenu:
    case QAccessible::Splitter:
    case QAccessible::Graphic:
        return true;
    default:
        return false;
    }
}

inline QString describe(QAccessibleInterface* view) {
    const QObject* object = view->object();
    QString where = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    if (object && !object->objectName().isEmpty()) where += u'#' + object->objectName();
    return where + QStringLiteral(" (role 0x%1)").arg(int(view->role()), 0, 16);
}

// Every control a reader meets below `window` (what is shown: hidden pages and decorations are passed by, as
// readers pass them) that acts, holds a value or is a picture, yet has no name.
inline QStringList unnamedControls(QWidget* window) {
    QStringList unnamed;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* view) {
        if (!view || view->state().invisible) return;
        // Item views list their cells as children; each cell is checked by its own view's rows.
        const bool itemView = view->role() == QAccessible::Tree || view->role() == QAccessible::Table ||
                              view->role() == QAccessible::List;
        if (actsOrHoldsValue(view->role()) && view->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(view);
        if (itemView) return;
        for (int i = 0; i < view->childCount(); ++i)
            walk(view->child(i));
    };
    walk(readerView(window));
    return unnamed;
}

// True when readers are told that `caption` labels `box`.
inline bool labelledBy(QWidget* box, QLabel* caption) {
    QAccessibleInterface* captionView = readerView(caption);
    for (const auto& [other, relation] : readerView(box)->relations(QAccessible::Label))
        if (other == captionView) return true;
    return false;
}

} // namespace guitest
