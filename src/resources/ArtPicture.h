#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringView>

namespace art {

// A picture of the client's artwork by its name ("search.png"), drawn for the scale of the screen (the
// smallest drawn scale that covers it) and marked with that scale, so the windows place it by its own size.
// It is read by the decoder its suffix names alone: a reader left to guess the format loads every image
// format plug-in of the system to ask each of them first.
QPixmap picture(QStringView name);
// The same picture as an image, for a caller that keeps it in a form of its own.
QImage image(QStringView name);

// A picture as an icon, with its drawing for each scale and, when named, another picture for the disabled
// look. The first size the icon lists is the picture's size at 100 %, by which the buttons place it.
QIcon icon(QStringView name, QStringView disabledName = {});

// The client's icon, for the tray and the windows: each side drawn on its own, so every size and scale
// gets a sharp one.
QIcon applicationIcon();

} // namespace art
