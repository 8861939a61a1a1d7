#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace widgets {

// Puts a window in the middle of the primary screen's free area.
void centreOnScreen(QWidget& window);

// A press of the left button on `background` (or on a child that lets the press through to it) moves the
// window by the system's own window move, as borderless windows are dragged by their backgrounds. A press for
// which `ownPress` (given the press position in `background`) says true stays with the widget.
void dragWindowByPress(QWidget* background, std::function<bool(QPoint)> ownPress = {});

} // namespace widgets
