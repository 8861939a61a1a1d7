#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <array>

// The artwork is drawn for three screen scales and kept once per scale, as "tray.png", "tray@1.5x.png" and
// "tray@2x.png"; the sizes the windows place a picture by are those of the first.
namespace art {

inline constexpr std::array<double, 3> Scales = {1.0, 1.5, 2.0};

// The file of a picture drawn at `scale`.
inline QString scaledName(QStringView name, double scale) {
    if (scale == 1.0) return name.toString();
    const qsizetype dot = name.lastIndexOf(u'.');
    return name.left(dot).toString() + u'@' + QString::number(scale) + u'x' + name.mid(dot).toString();
}

// The pixels of a picture of `size` drawn at `scale`.
inline QSize scaledSize(QSize size, double scale) {
    return (QSizeF(size) * scale).toSize();
}

// The sides of the client's icon, drawn each on its own for the tray, the windows and the desktop's theme.
inline constexpr std::array<int, 7> IconSides = {16, 24, 32, 48, 64, 128, 256};

} // namespace art
