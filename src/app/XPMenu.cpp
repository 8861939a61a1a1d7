#include "app/XPMenu.h"

#include <QWidget>

namespace {

// The icon column is the left padding of the items; icons and check marks are placed inside it.
constexpr const char* kFlatLook = R"(
QMenu { background-color: palette(base); border: 1px solid palette(mid); padding: 2px; }
QMenu::item { padding: 4px 24px 4px 30px; border: 1px solid transparent; color: palette(text); }
QMenu::item:selected { background-color: palette(highlight); color: palette(highlighted-text);
                       border-color: palette(dark); }
QMenu::item:disabled { color: palette(mid); }
QMenu::icon { left: 4px; }
QMenu::indicator { width: 13px; height: 13px; left: 6px; }
QMenu::separator { height: 1px; background-color: palette(mid); margin: 3px 2px 3px 30px; }
QLineEdit, QComboBox { border: 1px solid palette(mid); background-color: palette(base); padding: 1px 2px; }
QLineEdit:focus, QComboBox:focus, QComboBox:hover { border-color: palette(highlight); }
QToolButton { border: 1px solid transparent; background-color: transparent; padding: 1px; }
QToolButton:focus { border: 1px dotted palette(highlight); }
QToolButton:hover { border-color: palette(highlight); background-color: rgba(255, 255, 255, 70); }
QToolButton:pressed { background-color: rgba(0, 0, 0, 30); }
)";

} // namespace

void XPMenu::apply(QWidget* window) {
    static const QString look = QString::fromLatin1(kFlatLook);
    // A control inside a window that has the look already takes it from there; a sheet of its own would only
    // make Qt work the same rules out again for it and everything inside it (the catalog's tiles, by the
    // hundred).
    for (const QWidget* above = window->parentWidget(); above; above = above->parentWidget())
        if (above->styleSheet() == look) return;
    window->setStyleSheet(look);
}
