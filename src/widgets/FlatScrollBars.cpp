#include "widgets/FlatScrollBars.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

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
        drawButton(*bar, SC_ScrollBarSubLine, vertical ? Qt::UpArrow : Qt::LeftArrow, enabled, *painter,
                   widget);
        drawButton(*bar, SC_ScrollBarAddLine, vertical ? Qt::DownArrow : Qt::RightArrow, enabled, *painter,
                   widget);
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

    void drawButton(const QStyleOptionSlider& bar, SubControl part, Qt::ArrowType arrow, bool enabled,
                    QPainter& painter, const QWidget* widget) const {
        const QRectF button = subControlRect(CC_ScrollBar, &bar, part, widget);
        if (enabled) painter.fillRect(button, colourOf(bar, part, kGroove, kButtonHot, kButtonPressed));
        // A triangle a third of the button wide, pointing away from the handle.
        const qreal half = std::min(button.width(), button.height()) / 5;
        const QPointF centre = button.center();
        QPolygonF triangle;
        switch (arrow) {
        case Qt::UpArrow:
            triangle << centre + QPointF(0, -half) << centre + QPointF(half * 1.5, half * 0.75)
                     << centre + QPointF(-half * 1.5, half * 0.75);
            break;
        case Qt::DownArrow:
            triangle << centre + QPointF(0, half) << centre + QPointF(half * 1.5, -half * 0.75)
                     << centre + QPointF(-half * 1.5, -half * 0.75);
            break;
        case Qt::LeftArrow:
            triangle << centre + QPointF(-half, 0) << centre + QPointF(half * 0.75, half * 1.5)
                     << centre + QPointF(half * 0.75, -half * 1.5);
            break;
        default:
            triangle << centre + QPointF(half, 0) << centre + QPointF(-half * 0.75, half * 1.5)
                     << centre + QPointF(-half * 0.75, -half * 1.5);
            break;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(enabled ? kArrow : kArrowDisabled);
        painter.drawPolygon(triangle);
        painter.restore();
    }
};

QStyle* flatScrollBarStyle() {
    // One style for every bar, ended with the application.
    static QStyle* const style = [] {
        auto* made = new FlatScrollBarStyle;
        made->setParent(qApp);
        return made;
    }();
    return style;
}

} // namespace

void widgets::useFlatScrollBars(QAbstractScrollArea& box) {
    box.verticalScrollBar()->setStyle(flatScrollBarStyle());
    box.horizontalScrollBar()->setStyle(flatScrollBarStyle());
}
