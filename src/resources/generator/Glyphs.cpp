/*
 * Builds simple outlines in a unit box and paints them. A picture takes an outline, maps it to its
 * place with fitted, and hands the result to fillShape or strokeShape, which put the painter back
 * as they found it. The paths come in two kinds: closed areas meant for filling, and open lines
 * that only make sense with a pen. The tile, mark and frame-button drawings at the end are built
 * from these same steps.
 */
#include "Glyphs.h"

#include "Style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

namespace art {

// Each QTransform call acts before the ones already made, so a point is scaled first and then
// moved. With a box at (10, 20) sized 100 by 50, the unit point (0.5, 0.5) lands on (60, 45). A
// box that is not square stretches the shape.
QPainterPath fitted(const QPainterPath& unitPath, const QRectF& box) {
    QTransform toBox;
    toBox.translate(box.x(), box.y());
    toBox.scale(box.width(), box.height());
    return toBox.map(unitPath);
}

QPainterPath cloudShape() {
    // Built on a fine grid before the union: the union flattens curves into lines, and on the unit grid those
    // lines would show as corners once the cloud is drawn large.
    const qreal grid = 1000;
    QPainterPath base;
    // The radius is half the height of 0.38, so both ends are full half circles. The two puffs
    // overlap this bar, and the union leaves one outline without inner edges.
    base.addRoundedRect(QRectF(0.04, 0.50, 0.92, 0.38), 0.19, 0.19);
    QPainterPath left;
    left.addEllipse(QPointF(0.32, 0.53), 0.20, 0.20);
    QPainterPath right;
    right.addEllipse(QPointF(0.60, 0.43), 0.28, 0.28);
    const QTransform up = QTransform::fromScale(grid, grid);
    const QPainterPath cloud = up.map(base).united(up.map(left)).united(up.map(right));
    return QTransform::fromScale(1 / grid, 1 / grid).map(cloud);
}

// The head ends at y 0.50 and the shoulders begin at 0.56, which leaves a narrow gap between the
// two parts.
QPainterPath personShape() {
    QPainterPath person;
    person.setFillRule(Qt::WindingFill);
    person.addEllipse(QPointF(0.5, 0.30), 0.20, 0.20);
    QPainterPath shoulders;
    shoulders.moveTo(0.10, 0.96);
    shoulders.cubicTo(0.10, 0.70, 0.28, 0.56, 0.5, 0.56);
    shoulders.cubicTo(0.72, 0.56, 0.90, 0.70, 0.90, 0.96);
    shoulders.closeSubpath();
    person.addPath(shoulders);
    return person;
}

// The corners average to x 0.49, so the triangle looks centred in a disc although its bounds reach
// further right than left.
QPainterPath playTriangle() {
    QPainterPath triangle;
    triangle.moveTo(0.36, 0.26);
    triangle.lineTo(0.76, 0.50);
    triangle.lineTo(0.36, 0.74);
    triangle.closeSubpath();
    return triangle;
}

QPainterPath houseBody() {
    QPainterPath body;
    body.addRect(QRectF(0.20, 0.46, 0.60, 0.44));
    return body;
}

// Left open, as a line for strokeShape; its eaves at 0.06 and 0.94 overhang the walls of houseBody
// at 0.20 and 0.80.
QPainterPath houseRoof() {
    QPainterPath roof;
    roof.moveTo(0.06, 0.52);
    roof.lineTo(0.50, 0.12);
    roof.lineTo(0.94, 0.52);
    return roof;
}

QPainterPath checkStroke() {
    QPainterPath check;
    check.moveTo(0.20, 0.52);
    check.lineTo(0.42, 0.74);
    check.lineTo(0.80, 0.30);
    return check;
}

// The lines run corner to corner, so round caps reach half a pen width past the box.
QPainterPath crossStroke() {
    QPainterPath cross;
    cross.moveTo(0.0, 0.0);
    cross.lineTo(1.0, 1.0);
    cross.moveTo(1.0, 0.0);
    cross.lineTo(0.0, 1.0);
    return cross;
}

QPainterPath keyStroke() {
    QPainterPath key;
    key.addEllipse(QPointF(0.30, 0.50), 0.18, 0.18);
    // The shaft starts on the ring's right edge, 0.30 + 0.18, so it does not cross the hole.
    key.moveTo(0.48, 0.50);
    key.lineTo(0.92, 0.50);
    key.moveTo(0.70, 0.50);
    key.lineTo(0.70, 0.68);
    key.moveTo(0.86, 0.50);
    key.lineTo(0.86, 0.66);
    return key;
}

QPainterPath magnifierLens() {
    QPainterPath lens;
    lens.addEllipse(QPointF(0.42, 0.42), 0.27, 0.27);
    return lens;
}

QPainterPath magnifierHandle() {
    QPainterPath handle;
    // The lens rim meets the diagonal at about 0.61 on both axes; the small gap up to 0.63 is
    // bridged by the widths of the two strokes.
    handle.moveTo(0.63, 0.63);
    handle.lineTo(0.86, 0.86);
    return handle;
}

QPainterPath returnArrowStroke() {
    QPainterPath arrow;
    arrow.moveTo(0.32, 0.14);
    arrow.lineTo(0.12, 0.34);
    arrow.lineTo(0.32, 0.54);
    arrow.moveTo(0.12, 0.34);
    arrow.lineTo(0.60, 0.34);
    // Starts at the top of the ellipse, (0.62, 0.34), and sweeps clockwise to its bottom, (0.62,
    // 0.84). arcTo joins the shaft's end at 0.60 to that start with a straight line.
    arrow.arcTo(QRectF(0.38, 0.34, 0.48, 0.50), 90, -180);
    arrow.lineTo(0.30, 0.84);
    return arrow;
}

QPainterPath downloadStroke() {
    QPainterPath arrow;
    arrow.moveTo(0.50, 0.12);
    arrow.lineTo(0.50, 0.62);
    arrow.moveTo(0.28, 0.42);
    arrow.lineTo(0.50, 0.64);
    arrow.lineTo(0.72, 0.42);
    arrow.moveTo(0.14, 0.62);
    arrow.lineTo(0.14, 0.86);
    arrow.lineTo(0.86, 0.86);
    arrow.lineTo(0.86, 0.62);
    return arrow;
}

QPainterPath upArrowStroke() {
    QPainterPath arrow;
    arrow.moveTo(0.50, 0.84);
    arrow.lineTo(0.50, 0.20);
    arrow.moveTo(0.26, 0.44);
    arrow.lineTo(0.50, 0.20);
    arrow.lineTo(0.74, 0.44);
    return arrow;
}

// The width is scaled by the painter's transform along with the path, so a scaled painter keeps
// the proportions.
void strokeShape(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush left set, drawPath would also fill the open outlines, closing them with a
    // straight edge.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void fillShape(QPainter& p, const QPainterPath& path, const QBrush& brush) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A pen would widen the shape by half its width on every side.
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(path);
    p.restore();
}

void drawAppTile(QPainter& p, const QRectF& box) {
    const qreal radius = box.width() * 0.22;
    // The gradient uses the same coordinates as the path, so it must be made from the box being
    // painted.
    QLinearGradient tile(box.topLeft(), box.bottomRight());
    tile.setColorAt(0.0, AccentLight);
    tile.setColorAt(1.0, AccentDark);
    QPainterPath tileShape;
    tileShape.addRoundedRect(box, radius, radius);
    fillShape(p, tileShape, tile);
}

void drawAppMark(QPainter& p, const QRectF& box) {
    drawAppTile(p, box);

    const QRectF cloudBox(box.x() + box.width() * 0.12, box.y() + box.height() * 0.14, box.width() * 0.76,
                          box.height() * 0.76);
    fillShape(p, fitted(cloudShape(), cloudBox), White);
    // Placed relative to the cloud, not the tile. In a 100-unit box the cloud's box is 76 wide at
    // (12, 14), this one is 42.56 wide at (30.24, 41.36), and the triangle itself spans about x 46
    // to 63.
    const QRectF playBox(cloudBox.x() + cloudBox.width() * 0.24, cloudBox.y() + cloudBox.height() * 0.36,
                         cloudBox.width() * 0.56, cloudBox.height() * 0.56);
    fillShape(p, fitted(playTriangle(), playBox), Accent);
}

void drawMenuGlyph(QPainter& p, const QPointF& centre, qreal halfWidth, const QColor& colour, qreal width) {
    QPainterPath lines;
    // A half width of 10 puts the lines at -7, 0 and 7 from the centre: 20 wide and 14 high,
    // before the pen's width.
    for (const qreal dy : {-halfWidth * 0.7, 0.0, halfWidth * 0.7}) {
        lines.moveTo(centre.x() - halfWidth, centre.y() + dy);
        lines.lineTo(centre.x() + halfWidth, centre.y() + dy);
    }
    strokeShape(p, lines, colour, width);
}

void drawMinimiseGlyph(QPainter& p, const QPointF& centre, qreal halfWidth, const QColor& colour,
                       qreal width) {
    QPainterPath line;
    line.moveTo(centre.x() - halfWidth, centre.y());
    line.lineTo(centre.x() + halfWidth, centre.y());
    strokeShape(p, line, colour, width);
}

void drawCloseGlyph(QPainter& p, const QPointF& centre, qreal halfSize, const QColor& colour, qreal width) {
    // Centre (20, 20) with half size 5 gives a 10-unit square at (15, 15).
    const QRectF box(centre.x() - halfSize, centre.y() - halfSize, 2 * halfSize, 2 * halfSize);
    strokeShape(p, fitted(crossStroke(), box), colour, width);
}

} // namespace art
