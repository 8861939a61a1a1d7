#include "Animations.h"

#include "Style.h"

#include <QPainter>
#include <QPolygon>
#include <QtMath>

namespace art {

void drawBusyFrame(QPainter& p, const QRectF& box, int frame) {
    // Eight dots on a ring; the brightest one steps a place clockwise each frame and the others trail behind
    // it.
    const QPointF centre = box.center();
    const qreal ringRadius = box.width() * 0.33;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int age = 0; age < BusyFrameCount; ++age) {
        const int slot = (frame - age + BusyFrameCount) % BusyFrameCount;
        const qreal angle = qDegreesToRadians(-90.0 + slot * 360.0 / BusyFrameCount);
        const qreal fade = 1.0 - qreal(age) / BusyFrameCount;
        QColor colour = Accent;
        colour.setAlphaF(0.18 + 0.82 * fade);
        p.setBrush(colour);
        const qreal dotRadius = box.width() * (0.045 + 0.045 * fade);
        p.drawEllipse(centre + QPointF(qCos(angle), qSin(angle)) * ringRadius, dotRadius, dotRadius);
    }
    p.restore();
}

void drawBusyCursorFrame(QPainter& p, int frame) {
    p.save();
    // The arrow is drawn without smoothing, as pointer arrows are, so its outline stays one sharp pixel wide.
    const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 18}, {9, 17}, {6, 11}, {11, 11}});
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(White);
    p.drawPolygon(arrow);
    p.setRenderHint(QPainter::Antialiasing);

    const QPointF ringCentre(21.5, 21.5);
    const qreal ringRadius = 6.5;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(White, 230), 5.0));
    p.drawEllipse(ringCentre, ringRadius, ringRadius);
    p.setPen(QPen(Grey300, 2.6));
    p.drawEllipse(ringCentre, ringRadius, ringRadius);
    const QRectF ringBox(ringCentre.x() - ringRadius, ringCentre.y() - ringRadius, 2 * ringRadius,
                         2 * ringRadius);
    p.setPen(QPen(Accent, 2.6, Qt::SolidLine, Qt::RoundCap));
    const int startSixteenths = (90 - frame * 360 / CursorFrameCount) * 16;
    p.drawArc(ringBox, startSixteenths, -130 * 16);
    p.restore();
}

} // namespace art
