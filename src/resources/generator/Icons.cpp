/*
 * Paints the small icons by layering shapes from Glyphs onto a box, back to front, so the order of
 * the calls in a function decides what covers what. Positions are mostly fractions of the box,
 * taken with part, while insets and some pen widths are fixed numbers in the painter's units, so
 * those weigh more in a small box. The painter's state is the same after each icon as before it.
 */
#include "Icons.h"

#include "Glyphs.h"
#include "Style.h"

#include <QLinearGradient>
#include <QPainter>

namespace art {

namespace {

QPainterPath disc(const QRectF& box) {
    QPainterPath circle;
    circle.addEllipse(box);
    return circle;
}

// Fractions of a box, and the result can be divided again. In a 100-unit box the player's screen
// is (14, 20) sized 72 by 50, and the triangle's box inside it starts at (37.04, 27).
QRectF part(const QRectF& box, qreal left, qreal top, qreal width, qreal height) {
    return QRectF(box.x() + box.width() * left, box.y() + box.height() * top, box.width() * width,
                  box.height() * height);
}

// The colours run over the box given, not over the shape filled, so a shape smaller than the box
// shows only the middle of the range.
QLinearGradient accentFill(const QRectF& box) {
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, AccentLight);
    fill.setColorAt(1.0, Accent);
    return fill;
}

// A white round badge with a soft edge, so a dark glyph stays legible on the blue title bands.
void drawBadge(QPainter& p, const QRectF& box) {
    // The shadow goes first and reaches 1.5 units below the face, and half a unit past it at each
    // side. In a 20-unit box it ends at 20 and the face at 18.5.
    fillShape(p, disc(box.adjusted(0.5, 1.5, -0.5, 0)), withAlpha(AccentDark, 90));
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    face.setColorAt(0.0, White);
    face.setColorAt(1.0, AccentPale);
    fillShape(p, disc(box.adjusted(1, 0.5, -1, -1.5)), face);
}

} // namespace

void drawAppIcon(QPainter& p, const QRectF& box) {
    drawAppMark(p, box);
}

// The player's own mark: the client's tile, with a screen that plays instead of the cloud.
void drawPlayerIcon(QPainter& p, const QRectF& box) {
    drawAppTile(p, box);

    const QRectF screen = part(box, 0.14, 0.20, 0.72, 0.50);
    QPainterPath screenShape;
    screenShape.addRoundedRect(screen, box.width() * 0.06, box.width() * 0.06);
    fillShape(p, screenShape, White);
    fillShape(p, fitted(playTriangle(), part(screen, 0.32, 0.14, 0.42, 0.72)), Accent);
    // The seek bar under the screen, a third played.
    const qreal barY = box.y() + box.height() * 0.80;
    // The translucent bar runs the full length, and the opaque white part is then laid over its
    // start, so their left ends coincide.
    QPainterPath rest;
    rest.moveTo(box.x() + box.width() * 0.14, barY);
    rest.lineTo(box.x() + box.width() * 0.86, barY);
    strokeShape(p, rest, withAlpha(White, 110), box.width() / 14);
    QPainterPath played;
    played.moveTo(box.x() + box.width() * 0.14, barY);
    played.lineTo(box.x() + box.width() * 0.40, barY);
    strokeShape(p, played, White, box.width() / 14);
}

void drawStatusOkIcon(QPainter& p, const QRectF& box) {
    // One unit taller than the box, which the cloud can afford because its base ends at 0.88 of
    // the height: 0.88 of 17 is 14.96 in a 16-unit box.
    fillShape(p, fitted(cloudShape(), box.adjusted(0, 0, 0, 1)), accentFill(box));
    strokeShape(p, fitted(checkStroke(), part(box, 0.26, 0.34, 0.50, 0.56)), White, box.width() / 9);
}

void drawStatusVersionIcon(QPainter& p, const QRectF& box) {
    fillShape(p, disc(box.adjusted(0.5, 0.5, -0.5, -0.5)), accentFill(box));
    QPainterPath mark;
    // A left of 0.42 and a width of 0.16 centre the mark. The dot ends at 0.35 and the bar starts
    // at 0.42; were they to overlap, the path's odd-even fill would cut a hole there.
    mark.addEllipse(part(box, 0.42, 0.19, 0.16, 0.16));
    mark.addRoundedRect(part(box, 0.42, 0.42, 0.16, 0.38), 1, 1);
    fillShape(p, mark, White);
}

void drawStatusUserIcon(QPainter& p, const QRectF& box) {
    fillShape(p, fitted(personShape(), box), accentFill(box));
}

void drawUserInfoIcon(QPainter& p, const QRectF& box) {
    drawBadge(p, box);
    QPainterPath person = fitted(personShape(), part(box, 0.22, 0.18, 0.56, 0.60));
    fillShape(p, person, accentFill(box));
}

void drawGetPasswordIcon(QPainter& p, const QRectF& box) {
    drawBadge(p, box);
    p.save();
    // Read from the last call up: the centre moves to the origin, the key turns, and the centre
    // moves back. Without both moves the key would swing around the painter's origin. With y
    // pointing down, -40 turns anticlockwise and lifts the toothed end.
    p.translate(box.center());
    p.rotate(-40);
    p.translate(-box.center());
    strokeShape(p, fitted(keyStroke(), part(box, 0.16, 0.20, 0.68, 0.60)), Accent, box.width() / 11);
    p.restore();
}

void drawSearchIcon(QPainter& p, const QRectF& box) {
    strokeShape(p, fitted(magnifierLens(), box), Accent, box.width() / 9);
    // Thicker than the rim, and drawn after it to cover the join: in an 18-unit box about 2.8
    // against 2.
    strokeShape(p, fitted(magnifierHandle(), box), Accent, box.width() / 6.5);
}

void drawReturnIcon(QPainter& p, const QRectF& box) {
    strokeShape(p, fitted(returnArrowStroke(), box), Accent, box.width() / 8);
}

void drawTreeHouseIcon(QPainter& p, const QRectF& box) {
    const QRectF house = box.adjusted(1, 1, -1, -1);
    QPainterPath body = fitted(houseBody(), house);
    fillShape(p, body, AccentPale);
    strokeShape(p, body, Accent, 1.6);
    QPainterPath door;
    // Its foot, 0.64 + 0.26, is the same 0.90 at which houseBody ends; change the two together.
    door.addRect(part(house, 0.42, 0.64, 0.16, 0.26));
    fillShape(p, door, Accent);
    // Only a line, so the gable between it and the top of the walls stays unfilled.
    strokeShape(p, fitted(houseRoof(), house), Accent, 2.4);
}

void drawTreeBookIcon(QPainter& p, const QRectF& box) {
    const QRectF book = part(box, 0.18, 0.08, 0.66, 0.84);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Grey300);
    // The shadow is the book's shape moved 2 right, with its top lowered by 2 and its bottom kept,
    // so it shows along the right side and the foot.
    p.drawRoundedRect(book.adjusted(2, 2, 2, 0), 2, 2);
    p.setBrush(White);
    // The page edges start 4 above the bottom, while the cover painted next ends 3 above it, so
    // the cover overlaps them by one unit and no gap shows.
    p.drawRect(QRectF(book.left() + 3, book.bottom() - 4, book.width() - 2, 3.5));
    p.setBrush(accentFill(book));
    p.drawRoundedRect(book.adjusted(0, 0, 0, -3), 2, 2);
    p.setBrush(AccentDark);
    p.drawRect(QRectF(book.left() + 1, book.top(), 3, book.height() - 3));
    p.setBrush(withAlpha(White, 220));
    p.drawRoundedRect(QRectF(book.left() + 7, book.top() + 4, book.width() - 10, 2.5), 1, 1);
    // The lengths here are fixed, so the book must be wider than 14 units. A 24-unit box gives a
    // book of 15.84 and leaves 1.84 for this line.
    p.drawRoundedRect(QRectF(book.left() + 7, book.top() + 8.5, book.width() - 14, 2), 1, 1);
    p.restore();
}

void drawListPlayIcon(QPainter& p, const QRectF& box) {
    const QRectF circle = box.adjusted(1, 1, -1, -1);
    fillShape(p, disc(circle), accentFill(circle));
    // Inset by half the pen's width, so the outer edge of the line falls on the disc's edge.
    strokeShape(p, disc(circle.adjusted(0.5, 0.5, -0.5, -0.5)), withAlpha(AccentDark, 120), 1);
    fillShape(p, fitted(playTriangle(), part(circle, 0.06, 0.04, 0.92, 0.92)), White);
}

void drawNewVersionIcon(QPainter& p, const QRectF& box) {
    // A square of the box's width, centred vertically; it stays inside only when the box is at
    // least as tall as it is wide. A 20 by 30 box gives an 18-unit tile at (1, 6).
    const QRectF tile = QRectF(box.x(), box.y() + (box.height() - box.width()) / 2, box.width(), box.width())
                            .adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(tile, tile.width() * 0.24, tile.width() * 0.24);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0.0, AccentLight);
    fill.setColorAt(1.0, AccentDark);
    fillShape(p, shape, fill);
    strokeShape(p, fitted(upArrowStroke(), part(tile, 0.18, 0.14, 0.64, 0.72)), White, 2.6);
}

// The mark of drawStatusVersionIcon turned over: the bar on top, from 0.18 to 0.60, and the dot
// below it.
void drawNoticeIcon(QPainter& p, const QRectF& box) {
    fillShape(p, disc(box.adjusted(0.5, 0.5, -0.5, -0.5)), accentFill(box));
    QPainterPath mark;
    mark.addRoundedRect(part(box, 0.42, 0.18, 0.16, 0.42), 1, 1);
    mark.addEllipse(part(box, 0.42, 0.66, 0.16, 0.16));
    fillShape(p, mark, White);
}

void drawDownloadIcon(QPainter& p, const QRectF& box) {
    fillShape(p, disc(box.adjusted(0.5, 0.5, -0.5, -0.5)), AccentPale);
    strokeShape(p, fitted(downloadStroke(), part(box, 0.22, 0.20, 0.56, 0.58)), Accent, box.width() / 12);
}

void drawOkIcon(QPainter& p, const QRectF& box) {
    fillShape(p, disc(box.adjusted(0.5, 0.5, -0.5, -0.5)), accentFill(box));
    strokeShape(p, fitted(checkStroke(), part(box, 0.12, 0.10, 0.78, 0.80)), White, box.width() / 8);
}

void drawCancelIcon(QPainter& p, const QRectF& box, bool enabled) {
    const QColor ink = enabled ? Accent : Grey400;
    const QRectF ring = box.adjusted(1, 1, -1, -1);
    fillShape(p, disc(ring), enabled ? White : Grey50);
    // The pen straddles the ring's edge: at a width of 20 it is 2 thick, and its outer half just
    // fills the one-unit inset.
    strokeShape(p, disc(ring), ink, box.width() / 10);
    strokeShape(p, fitted(crossStroke(), part(box, 0.34, 0.34, 0.32, 0.32)), ink, box.width() / 9);
}

void drawBandCloseIcon(QPainter& p, const QRectF& box) {
    // A faint veil, 40 of 255, that lets the band behind show through; the white cross needs a
    // darker ground to be seen.
    fillShape(p, disc(box.adjusted(2, 2, -2, -2)), withAlpha(White, 40));
    drawCloseGlyph(p, box.center(), box.width() * 0.17, White, 2.0);
}

} // namespace art
