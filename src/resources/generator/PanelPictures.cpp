/*
 * Paints two independent panel pictures on canvases of fixed size: a blue band of 431 by 38 and a
 * scene of 448 by 262 for a service that is not open. The scene is layered from back to front,
 * with glow, shelf, plant, cloud and sparkles, so a later piece may overlap an earlier one. The
 * helpers take their place from the caller, but many of their inner measures are plain pixels and
 * do not grow with it.
 */
#include "Backgrounds.h"

#include "Glyphs.h"
#include "Style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace art {

void drawUserInfoBand(QPainter& p) {
    const QRect band(0, 0, 431, 38);
    QLinearGradient fill(0, 0, band.width(), 0);
    fill.setColorAt(0.0, AccentDark);
    fill.setColorAt(0.45, Accent);
    fill.setColorAt(1.0, AccentLight);
    p.fillRect(band, fill);

    // A second, translucent layer from top to bottom over the opaque one from left to right; it
    // must come after it to lighten the upper half.
    QLinearGradient sheen(0, 0, 0, band.height());
    sheen.setColorAt(0.0, withAlpha(White, 36));
    sheen.setColorAt(0.5, withAlpha(White, 8));
    sheen.setColorAt(1.0, withAlpha(White, 0));
    p.fillRect(band, sheen);

    // Light rings on the right, clear of the icon on the left and of the texts the window draws.
    p.save();
    // The rings are larger than the band is high: the one around y 44 with radius 40 spans y 4 to
    // 84, so only an arc of it shows.
    p.setClipRect(band);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(White, 34), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(330, 44), 40, 40);
    p.drawEllipse(QPointF(352, -6), 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(White, 14));
    p.drawEllipse(QPointF(300, 2), 30, 30);
    p.restore();

    p.fillRect(QRect(0, band.height() - 1, band.width(), 1), AccentDark);
}

namespace {

void drawShelf(QPainter& p, const QRectF& frame) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Ink, 16));
    // For the frame 150 wide this shadow reaches 112.5 to each side of a centre moved 10 to the
    // left, which carries it under the plant as well.
    p.drawEllipse(QPointF(frame.center().x() - 10, frame.bottom() + 5), frame.width() * 0.75, 7);

    p.setBrush(Grey300);
    p.drawRoundedRect(frame, 6, 6);
    const qreal side = 9;
    const QRectF inside = frame.adjusted(side, side, -side, -side);
    const qreal board = 8;
    // With a frame 118 high the inside is 100, less 8 for the board, so each compartment gets 46.
    // The board is never drawn: it is the grey frame left showing between the two spaces.
    const qreal compartment = (inside.height() - board) / 2;
    for (const qreal top : {inside.top(), inside.top() + compartment + board}) {
        const QRectF space(inside.left(), top, inside.width(), compartment);
        QLinearGradient depth(space.topLeft(), space.bottomLeft());
        depth.setColorAt(0.0, Grey100);
        depth.setColorAt(0.35, White);
        p.setBrush(depth);
        p.drawRoundedRect(space, 3, 3);
    }

    // one little book fallen on its side, so the shelf looks empty rather than broken
    const QRectF book(inside.right() - 62, inside.bottom() - 13, 46, 13);
    p.setBrush(AccentMist);
    p.drawRoundedRect(book, 2, 2);
    p.setBrush(AccentLight);
    p.drawRect(QRectF(book.left(), book.top(), 7, book.height()));
    p.restore();
}

void drawPlant(QPainter& p, const QPointF& base) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AccentLight);
    for (const qreal angle : {-38.0, 0.0, 38.0}) {
        // Each leaf starts from the unturned painter; without this inner pair of save and restore
        // the shifts and angles would add up.
        p.save();
        p.translate(base + QPointF(0, -22));
        p.rotate(angle);
        // The leaf extends upward from the origin, so it turns about its lower end. That end lies
        // 22 above the base, 2 pixels below the pot's rim, and is hidden when the pot is drawn.
        p.drawEllipse(QRectF(-5, -26, 10, 26));
        p.restore();
    }
    QPainterPath pot;
    pot.moveTo(base + QPointF(-13, -24));
    pot.lineTo(base + QPointF(13, -24));
    pot.lineTo(base + QPointF(9, 0));
    pot.lineTo(base + QPointF(-9, 0));
    pot.closeSubpath();
    p.setBrush(Grey400);
    p.drawPath(pot);
    p.restore();
}

void drawFriendlyCloud(QPainter& p, const QRectF& cloud) {
    fillShape(p, fitted(cloudShape(), cloud.translated(3, 5)), withAlpha(Accent, 36));
    QLinearGradient fill(cloud.topLeft(), cloud.bottomLeft());
    fill.setColorAt(0.0, White);
    fill.setColorAt(1.0, AccentPale);
    fillShape(p, fitted(cloudShape(), cloud), fill);
    strokeShape(p, fitted(cloudShape(), cloud), AccentMist, 2);

    // Turns fractions of the cloud's box into a point: (0.44, 0.60) in a box at (190, 12) of 136
    // by 100 is (249.84, 72). The face moves with the cloud, while eye and cheek sizes stay in
    // pixels.
    const auto at = [&cloud](qreal x, qreal y) {
        return QPointF(cloud.left() + cloud.width() * x, cloud.top() + cloud.height() * y);
    };
    QPainterPath eyes;
    eyes.addEllipse(at(0.44, 0.60), 4, 4.5);
    eyes.addEllipse(at(0.64, 0.60), 4, 4.5);
    fillShape(p, eyes, Accent);
    QPainterPath cheeks;
    cheeks.addEllipse(at(0.37, 0.71), 6, 3.5);
    cheeks.addEllipse(at(0.71, 0.71), 6, 3.5);
    fillShape(p, cheeks, withAlpha(AccentLight, 60));
    QPainterPath smile;
    smile.moveTo(at(0.49, 0.70));
    // Y grows downward, so a control point lower than both ends bends the mouth into a smile.
    smile.quadTo(at(0.54, 0.77), at(0.59, 0.70));
    strokeShape(p, smile, Accent, 2.4);
}

void drawSparkle(QPainter& p, const QPointF& centre, qreal size, const QColor& colour) {
    QPainterPath star;
    star.moveTo(centre.x(), centre.y() - size);
    // All four sides use the centre as control point, which pulls them inward. With size 8, the
    // middle of a side is only 2 pixels across and 2 up or down from the centre.
    star.quadTo(centre, QPointF(centre.x() + size, centre.y()));
    star.quadTo(centre, QPointF(centre.x(), centre.y() + size));
    star.quadTo(centre, QPointF(centre.x() - size, centre.y()));
    star.quadTo(centre, QPointF(centre.x(), centre.y() - size));
    fillShape(p, star, colour);
}

} // namespace

void drawNoServicePicture(QPainter& p) {
    const QRect canvas(0, 0, 448, 262);
    p.fillRect(canvas, White);

    const QPointF middle(224, 116);
    QRadialGradient glow(middle, 130);
    glow.setColorAt(0.0, AccentPale);
    glow.setColorAt(0.7, withAlpha(AccentPale, 170));
    glow.setColorAt(1.0, withAlpha(AccentPale, 0));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(middle, 130, 112);
    p.restore();

    drawShelf(p, QRectF(160, 92, 150, 118));
    // The pot's base at y 210 equals the shelf's bottom, 92 + 118, so both stand on one floor.
    drawPlant(p, QPointF(138, 210));
    // The cloud resting on the shelf waits to fill it: the service that has not been opened yet.
    drawFriendlyCloud(p, QRectF(190, 12, 136, 100));

    drawSparkle(p, QPointF(142, 58), 8, AccentMist);
    drawSparkle(p, QPointF(340, 120), 6, AccentMist);
    drawSparkle(p, QPointF(112, 134), 4, Grey300);
    drawSparkle(p, QPointF(350, 40), 4, Grey300);

    // A hairline keeps the caption row below (the panel's own labels) visually apart from the picture.
    p.fillRect(QRect(16, 224, 416, 1), Grey100);
}

} // namespace art
