#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Shapes shared by several pictures, drawn in a unit box (0..1 on both axes) and fitted to their place, so a
// glyph looks the same on a 16-pixel icon and on a 300-pixel illustration.
namespace art {

QPainterPath fitted(const QPainterPath& unitPath, const QRectF& box);

QPainterPath cloudShape();
QPainterPath personShape();
QPainterPath playTriangle();
QPainterPath houseBody();
QPainterPath houseRoof();
QPainterPath checkStroke();
QPainterPath crossStroke();
QPainterPath keyStroke();
QPainterPath magnifierLens();
QPainterPath magnifierHandle();
QPainterPath returnArrowStroke();
QPainterPath downloadStroke();
QPainterPath upArrowStroke();

// Strokes with round caps and joins; the width is in pixels of the target, not in unit-box terms.
void strokeShape(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width);
void fillShape(QPainter& p, const QPainterPath& path, const QBrush& brush);

// The client's rounded blue tile, the ground of its mark and of the player's.
void drawAppTile(QPainter& p, const QRectF& box);
// The application mark: a rounded blue tile with a white cloud carrying a play sign.
void drawAppMark(QPainter& p, const QRectF& box);

// Caption-less frame buttons of the borderless windows.
void drawMenuGlyph(QPainter& p, const QPointF& centre, qreal halfWidth, const QColor& colour, qreal width);
void drawMinimiseGlyph(QPainter& p, const QPointF& centre, qreal halfWidth, const QColor& colour,
                       qreal width);
void drawCloseGlyph(QPainter& p, const QPointF& centre, qreal halfSize, const QColor& colour, qreal width);

} // namespace art
