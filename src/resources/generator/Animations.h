#pragma once

#include <QRectF>

class QPainter;

// Frames of the busy indicator's picture and of the busy mouse cursor.
namespace art {

inline constexpr int BusyFrameCount = 8;
inline constexpr int CursorFrameCount = 6;

void drawBusyFrame(QPainter& p, const QRectF& box, int frame);

// The arrow's tip is at the top-left pixel, which is the cursor's hot spot.
void drawBusyCursorFrame(QPainter& p, int frame);

} // namespace art
