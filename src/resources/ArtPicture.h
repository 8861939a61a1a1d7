#pragma once

#include <QPixmap>
#include <QStringView>

namespace art {

// A picture of the client's artwork by its name ("tray.png"), read by the decoder its suffix names alone: a
// reader left to guess the format loads every image format plug-in of the system to ask each of them first.
QPixmap picture(QStringView name);

} // namespace art
