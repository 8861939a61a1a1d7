#include "widgets/FlatScrollBars.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTransform>
#include <algorithm>

namespace {

// The handle stands out from its groove by over 3 : 1, so that it is found without a hover.
const QColor kGroove(0xF0, 0xF0, 0xF0);
const QColor kHandle(0x88, 0x88, 0x88);
const QColor kHandleHot(0x6E, 0x6E, 0x6E);
const QColor kHandlePressed(0x50, 0x50, 0x50);
const QColor kButtonHot(0xDA, 0xDA, 0xDA);
const QColor kButtonPressed(0xC0, 0xC0, 0xC0);
const QColor kArrow(0x50, 0x50, 0x50);
const QColor kArrowDisabled(0xB0, 0xB0, 0xB0);

// Plain fills and a drawn arrow: sharp at any scale, and cheap to repaint while a box grows.
class FlatScrollBarStyle final : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->fillRect(bar->rect, kGroove);
        const bool enabled = bar->state & State_Enabled && bar->maximum > bar->minimum;
        const bool vertical = bar->orientation == Qt::Vertical;
        drawButton(*bar, SC_ScrollBarSubLine, vertical ? 0 : 270, enabled, *painter, widget);
        drawButton(*bar, SC_ScrollBarAddLine, vertical ? 180 : 90, enabled, *painter, widget);
        if (!enabled) return;
        const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        painter->fillRect(handle.adjusted(2, 2, -2, -2),
                          colourOf(*bar, SC_ScrollBarSlider, kHandle, kHandleHot, kHandlePressed));
    }

private:
    static QColor colourOf(const QStyleOptionSlider& bar, SubControl part, const QColor& plain,
                           const QColor& hot, const QColor& pressed) {
        if (!(bar.activeSubControls & part)) return plain;
        if (bar.state & State_Sunken) return pressed;
        return bar.state & State_MouseOver ? hot : plain;
    }

    // `turn`: how far the arrow is turned from pointing up, in degrees clockwise.
    void drawButton(const QStyleOptionSlider& bar, SubControl part, qreal turn, bool enabled,
                    QPainter& painter, const QWidget* widget) const {
        const QRectF button = subControlRect(CC_ScrollBar, &bar, part, widget);
        if (enabled) painter.fillRect(button, colourOf(bar, part, kGroove, kButtonHot, kButtonPressed));
        // A triangle two fifths of the button wide, pointing away from the handle.
        const qreal half = std::min(button.width(), button.height()) / 5;
        const QPolygonF up{QPointF(0, -half), QPointF(half * 1.5, half * 0.75),
                           QPointF(-half * 1.5, half * 0.75)};
        QTransform placing;
        placing.translate(button.center().x(), button.center().y());
        placing.rotate(turn);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(enabled ? kArrow : kArrowDisabled);
        painter.drawPolygon(placing.map(up));
        painter.restore();
    }
};

// One style for every bar, ended with the application object.
QStyle* flatScrollBarStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new FlatScrollBarStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

void widgets::useFlatScrollBars(QAbstractScrollArea& box) {
    box.verticalScrollBar()->setStyle(flatScrollBarStyle());
    box.horizontalScrollBar()->setStyle(flatScrollBarStyle());
}
