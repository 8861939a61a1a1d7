#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

// One calm blue accent over white and light greys keeps every window of the client in the same family.
namespace art {

inline const QColor Accent{0x2B, 0x6C, 0xB0};
inline const QColor AccentLight{0x4A, 0x8C, 0xD4};
inline const QColor AccentDark{0x1F, 0x50, 0x88};
inline const QColor AccentPale{0xE8, 0xF1, 0xFA};
inline const QColor AccentMist{0xC9, 0xDD, 0xF2};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Grey50{0xF6, 0xF8, 0xFA};
inline const QColor Grey100{0xEE, 0xF1, 0xF5};
inline const QColor Grey200{0xDD, 0xE3, 0xEA};
inline const QColor Grey300{0xC8, 0xD1, 0xDB};
inline const QColor Grey400{0xA3, 0xAF, 0xBD};
inline const QColor Grey600{0x6B, 0x78, 0x88};
inline const QColor Ink{0x2A, 0x36, 0x47};
inline const QColor FrameLine{0x7C, 0x8C, 0xA0};

inline QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The CJK face is registered from its file so that the artwork does not depend on the machine's font setup.
QFont artFont(int pixelSize, bool bold = false);

// A rectangle outline exactly on the pixel grid, one pixel wide.
void drawPixelFrame(QPainter& p, const QRect& r, const QColor& colour);

// Text centred in a box.
void drawCentredText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour);

} // namespace art
