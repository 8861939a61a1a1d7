/*
 * Paints the 790 by 598 main window backdrop as horizontal bands over a grey base: title band,
 * search strip, dock and status bar, with the frame last. The bands take their limits from shared
 * constants, so moving the dock also changes the height of the strip. The order counts where they
 * overlap: the dock's outline lies on the strip's last row, and the status bar covers the lower
 * part of the dock's shadow.
 */
#include "Backgrounds.h"

#include "Glyphs.h"
#include "Style.h"

#include <QLinearGradient>
#include <QPainter>

namespace art {

namespace {

// The picture lies at (1, 1) of the window, so window places are shifted by one pixel.
QRect fromWindow(int left, int top, int width, int height) {
    return QRect(left - 1, top - 1, width, height);
}

const QSize Canvas(790, 598);
const int BandHeight = 92;
const QRect MenuButton = fromWindow(684, 1, 30, 29);
const QRect MinimiseButton = fromWindow(716, 1, 30, 29);
const QRect CloseButton = fromWindow(748, 1, 30, 29);
const QRect SearchBox = fromWindow(8, 98, 176, 22); // eSearch and ButtonSearch side by side
const QRect PathMarker = fromWindow(192, 102, 3, 14);
const QRect Dock = fromWindow(7, 126, 779, 451);
const int StatusTop = 577;
// Only the x values need the shift, giving 191 and 393; StatusTop is a picture coordinate already.
const int StatusSeparators[] = {fromWindow(192, 0, 0, 0).x(), fromWindow(394, 0, 0, 0).x()};

void drawTitleBand(QPainter& p) {
    const QRect band(0, 0, Canvas.width(), BandHeight);
    QLinearGradient fill(0, 0, 0, BandHeight);
    fill.setColorAt(0.0, QColor(0x3A, 0x7E, 0xC6));
    fill.setColorAt(1.0, Accent);
    p.fillRect(band, fill);

    // Soft light discs give the band depth without competing with the buttons that lie on it.
    p.save();
    // The discs reach well below the band, one of them down to y 300, and are cut at its lower
    // edge.
    p.setClipRect(band);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(White, 14));
    p.drawEllipse(QPointF(420, -120), 230, 230);
    p.drawEllipse(QPointF(640, 150), 150, 150);
    p.setBrush(withAlpha(White, 9));
    p.drawEllipse(QPointF(300, 120), 90, 90);
    p.restore();

    p.fillRect(QRect(0, BandHeight - 1, Canvas.width(), 1), AccentDark);

    drawAppMark(p, QRectF(18, 18, 54, 54));
    p.setFont(artFont(28, true));
    p.setPen(White);
    p.drawText(QPointF(86, 49), QStringLiteral("Quorvel云客户端"));
    p.setFont(artFont(13));
    p.setPen(withAlpha(White, 190));
    p.drawText(QPointF(88, 72), QStringLiteral("在线课程 · 随时随地 · 快乐学习"));
}

void drawFrameButtons(QPainter& p) {
    // A darker tab hangs from the top edge behind the three buttons, so they read as one group.
    const QRectF tab = QRectF(MenuButton.united(CloseButton)).adjusted(-4, -6, 3, 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(AccentDark, 110));
    p.drawRoundedRect(tab, 6, 6);
    p.setPen(QPen(withAlpha(White, 40), 1));
    // The menu button comes first in the row and needs no line before it. For a button at x 715
    // the line lies at 713.5, the centre of a pixel column in the gap.
    for (const QRect& button : {MinimiseButton, CloseButton})
        p.drawLine(QPointF(button.left() - 1.5, button.top() + 8),
                   QPointF(button.left() - 1.5, button.bottom() - 6));
    p.restore();

    drawMenuGlyph(p, QRectF(MenuButton).center(), 6.5, White, 1.8);
    drawMinimiseGlyph(p, QRectF(MinimiseButton).center() + QPointF(0, 4), 6.5, White, 1.8);
    drawCloseGlyph(p, QRectF(CloseButton).center(), 5.0, White, 1.8);
}

void drawSearchStrip(QPainter& p) {
    // The strip fills what lies between band and dock: 125 - 92 = 33 rows.
    const QRect strip(0, BandHeight, Canvas.width(), Dock.top() - BandHeight);
    QLinearGradient fill(0, strip.top(), 0, strip.bottom());
    fill.setColorAt(0.0, Grey50);
    fill.setColorAt(1.0, Grey100);
    p.fillRect(strip, fill);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Grey300, 1));
    p.setBrush(White);
    // The border runs outside the search box, so controls placed exactly on the box leave it
    // visible. The halves put the pen on pixel centres, such as 5.5 on the left for a box at x 7.
    p.drawRoundedRect(QRectF(SearchBox).adjusted(-1.5, -1.5, 0.5, 1.5), 4, 4);
    p.setPen(QPen(Grey200, 1));
    const qreal divider = fromWindow(145, 0, 0, 0).x() - 0.5;
    p.drawLine(QPointF(divider, SearchBox.top() + 3), QPointF(divider, SearchBox.bottom() - 2));
    p.restore();

    p.fillRect(PathMarker, Accent);
}

void drawDock(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Ink, 10));
    p.drawRoundedRect(QRectF(Dock).adjusted(-2, -1, 2, 3), 5, 5);
    p.restore();
    p.fillRect(Dock, White);
    // Grown by one pixel on each side, the outline surrounds the dock and takes no row or column
    // from it.
    drawPixelFrame(p, Dock.adjusted(-1, -1, 1, 1), Grey200);
}

void drawStatusBar(QPainter& p) {
    const QRect bar(0, StatusTop, Canvas.width(), Canvas.height() - StatusTop);
    QLinearGradient fill(0, bar.top(), 0, bar.bottom());
    fill.setColorAt(0.0, Grey50);
    fill.setColorAt(1.0, Grey200);
    p.fillRect(bar, fill);
    p.fillRect(QRect(0, StatusTop, Canvas.width(), 1), Grey200);
    // A grey column with a white one to its right, such as x 191 and 192, reads as an engraved
    // groove.
    for (const int x : StatusSeparators) {
        p.fillRect(QRect(x, StatusTop + 5, 1, 12), Grey300);
        p.fillRect(QRect(x + 1, StatusTop + 5, 1, 12), White);
    }
}

} // namespace

void drawMainBackground(QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), Canvas), Grey100);
    drawTitleBand(p);
    drawFrameButtons(p);
    drawSearchStrip(p);
    drawDock(p);
    drawStatusBar(p);
    drawPixelFrame(p, QRect(QPoint(0, 0), Canvas), FrameLine);
}

} // namespace art
