#pragma once

#include <QImage>
#include <QPixmap>
#include <QStringView>

namespace art {

// A picture of the client's artwork by its name ("tray.png"), read by the decoder its suffix names alone: a
// reader left to guess the format loads every image format plug-in of the system to ask each of them first.
QPixmap picture(QStringView name);
// The same picture as an image, for a caller that keeps it in a form of its own.
QImage image(QStringView name);

} // namespace art
