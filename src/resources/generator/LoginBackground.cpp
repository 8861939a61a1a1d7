/*
 * Paints the 640 by 480 login backdrop at fixed pixel places, back to front. A brand panel 318
 * pixels wide on the left gets its gradient, illustration and texts; the form side then gets its
 * own fill, header, button faces and window glyphs, and the outline comes last. The helpers share
 * the button and margin constants, which are already in picture coordinates. Text helpers leave
 * their font and pen set on the painter, so each text must choose its own.
 */
#include "Backgrounds.h"

#include "Glyphs.h"
#include "Style.h"

#include <QLinearGradient>
#include <QPainter>

namespace art {

namespace {

// The picture lies at (2, 2) of the window, so window places are shifted by two pixels.
QRect fromWindow(int left, int top, int width, int height) {
    // Only the position moves, the size passes through: (366, 365, 100, 30) becomes (364, 363,
    // 100, 30).
    return QRect(left - 2, top - 2, width, height);
}

const QSize Canvas(640, 480);
const int BrandWidth = 318;
// The zero-sized rectangle serves only to shift an x: 338 becomes 336 here and 630 becomes 628
// below, which leaves a form 292 pixels wide.
const int FormLeft = fromWindow(338, 0, 0, 0).x();
const int FormRight = fromWindow(630, 0, 0, 0).x();
const QRect SignInButton = fromWindow(366, 365, 100, 30);
const QRect CancelButton = fromWindow(487, 365, 101, 30);
const QRect TrialButton = fromWindow(487, 411, 100, 30);
const QRect MinimiseButton = fromWindow(589, 11, 22, 18);
const QRect CloseButton = fromWindow(613, 11, 22, 18);

void drawBrandBackdrop(QPainter& p, const QRect& brand) {
    QLinearGradient fill(brand.topLeft(), brand.bottomRight());
    fill.setColorAt(0.0, QColor(0x3F, 0x84, 0xCC));
    fill.setColorAt(0.55, Accent);
    fill.setColorAt(1.0, AccentDark);
    p.fillRect(brand, fill);

    p.save();
    // The circle around x 290 with radius 130 reaches x 420, far past the panel's edge at 318, so
    // it is cut there; the restore below lifts the clip again.
    p.setClipRect(brand);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(White, 16));
    p.drawEllipse(QPointF(290, 40), 130, 130);
    p.drawEllipse(QPointF(-20, 470), 150, 150);
    p.setBrush(withAlpha(White, 10));
    p.drawEllipse(QPointF(60, 60), 60, 60);
    p.setPen(QPen(withAlpha(White, 40), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(262, 420), 46, 46);
    p.drawEllipse(QPointF(36, 196), 12, 12);
    p.restore();
}

// A screen playing a lesson, with a cloud and a book around it: the whole service in one glance.
void drawBrandIllustration(QPainter& p) {
    const QRectF screen(74, 96, 170, 112);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The shadow goes first, moved by (5, 7), so the white case covers all of it but a rim at the
    // right and bottom.
    p.setBrush(withAlpha(AccentDark, 90));
    p.drawRoundedRect(screen.translated(5, 7), 10, 10);
    p.setBrush(White);
    p.drawRoundedRect(screen, 10, 10);
    QLinearGradient display(screen.topLeft(), screen.bottomLeft());
    display.setColorAt(0.0, AccentPale);
    display.setColorAt(1.0, AccentMist);
    p.setBrush(display);
    // The larger inset at the bottom leaves a chin 22 pixels high, from y 186 to 208, where the
    // progress bar goes.
    p.drawRoundedRect(screen.adjusted(8, 8, -8, -22), 5, 5);
    p.setBrush(White);
    // Stand and foot are both centred on x 159, the middle of the screen, through fixed numbers,
    // so they must be changed if the screen moves sideways. The foot starts 2 pixels above the end
    // of the stand, which leaves no gap.
    p.drawRect(QRectF(140, screen.bottom(), 38, 18));
    p.drawRoundedRect(QRectF(116, screen.bottom() + 16, 86, 8), 4, 4);

    // progress bar on the screen's chin
    p.setBrush(Grey200);
    // The track is 170 - 24 = 146 wide; the 62 pixels of accent laid over its left end show a
    // lesson about 42 percent played.
    p.drawRoundedRect(QRectF(screen.left() + 12, screen.bottom() - 13, screen.width() - 24, 4), 2, 2);
    p.setBrush(Accent);
    p.drawRoundedRect(QRectF(screen.left() + 12, screen.bottom() - 13, 62, 4), 2, 2);
    p.restore();

    const QRectF disc(screen.center().x() - 22, screen.top() + 22, 44, 44);
    fillShape(
        p,
        [&] {
            QPainterPath circle;
            circle.addEllipse(disc);
            return circle;
        }(),
        Accent);
    // Insets of 10 on the left and 8 on the right put the triangle's box one pixel right of the
    // disc's centre.
    fillShape(p, fitted(playTriangle(), disc.adjusted(10, 10, -8, -10)), White);

    fillShape(p, fitted(cloudShape(), QRectF(196, 50, 92, 70)), withAlpha(White, 235));
    fillShape(p, fitted(cloudShape(), QRectF(30, 58, 58, 44)), withAlpha(White, 120));

    // a closed book leaning on the screen
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Moving before turning makes the book's top left corner the pivot, at (244, 178). The
    // rectangles that follow are in the book's own coordinates, and the negative angle turns it
    // anticlockwise.
    p.translate(244, 178);
    p.rotate(-12);
    p.setPen(Qt::NoPen);
    p.setBrush(White);
    p.drawRoundedRect(QRectF(0, 0, 40, 52), 4, 4);
    p.setBrush(AccentLight);
    // The cover leaves 3 pixels of the white block free on the left and 4 at the bottom.
    p.drawRoundedRect(QRectF(3, 0, 37, 48), 4, 4);
    p.setBrush(AccentDark);
    p.drawRect(QRectF(3, 0, 7, 48));
    p.setBrush(withAlpha(White, 200));
    p.drawRoundedRect(QRectF(15, 10, 19, 4), 2, 2);
    p.drawRoundedRect(QRectF(15, 18, 13, 3), 1.5, 1.5);
    p.restore();
}

void drawBrandTexts(QPainter& p) {
    drawAppMark(p, QRectF(24, 22, 26, 26));
    p.setFont(artFont(15, true));
    p.setPen(White);
    // A point given to drawText is the left end of the baseline, not the top of the text, so y 41
    // is where the letters stand.
    p.drawText(QPointF(58, 41), QStringLiteral("Quorvel"));

    p.setFont(artFont(28, true));
    p.drawText(QPointF(36, 292), QStringLiteral("Quorvel云客户端"));
    p.setFont(artFont(17));
    p.setPen(withAlpha(White, 225));
    p.drawText(QPointF(38, 326), QStringLiteral("随时随地，快乐学习"));
    p.fillRect(QRectF(38, 342, 36, 3), withAlpha(White, 200));

    p.setFont(artFont(12));
    p.setPen(withAlpha(White, 170));
    p.drawText(QPointF(38, 448), QStringLiteral("海量课程 · 名师讲堂 · 云端同步"));
}

void drawFormHeader(QPainter& p) {
    p.setFont(artFont(24, true));
    p.setPen(Ink);
    p.drawText(QPointF(FormLeft, 102), QStringLiteral("欢迎登录"));
    p.setFont(artFont(12));
    p.setPen(Grey600);
    p.drawText(QPointF(FormLeft + 1, 128), QStringLiteral("登录您的Quorvel账号，继续您的课程"));
    p.fillRect(QRect(FormLeft, 146, FormRight - FormLeft, 1), Grey200);
    // Three pixels high from y 145, the accent is centred on the hairline at 146 and has to be
    // drawn after it.
    p.fillRect(QRect(FormLeft, 145, 40, 3), Accent);
}

void drawButtonFace(QPainter& p, const QRect& place, const QBrush& face, const QColor& border,
                    const QString& caption, const QColor& captionColour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(face);
    // The half-pixel inset puts the one-pixel border on pixel centres: on a button 100 wide it
    // stays within the 100 columns instead of smearing over their edges.
    p.drawRoundedRect(QRectF(place).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.restore();
    drawCentredText(p, place, caption, artFont(14, true), captionColour);
}

void drawFormButtons(QPainter& p) {
    // QRect::bottom() is top + height - 1, so this gradient runs from y 363 to 392, the button's
    // last row.
    QLinearGradient signIn(0, SignInButton.top(), 0, SignInButton.bottom());
    signIn.setColorAt(0.0, AccentLight);
    signIn.setColorAt(1.0, Accent);
    drawButtonFace(p, SignInButton, signIn, AccentDark, QStringLiteral("登 录"), White);

    QLinearGradient cancel(0, CancelButton.top(), 0, CancelButton.bottom());
    cancel.setColorAt(0.0, White);
    cancel.setColorAt(1.0, Grey100);
    drawButtonFace(p, CancelButton, cancel, Grey300, QStringLiteral("取 消"), Ink);

    drawButtonFace(p, TrialButton, AccentPale, AccentMist, QStringLiteral("免费试听"), Accent);

    p.setFont(artFont(12));
    p.setPen(Grey600);
    // The box ends 10 pixels before the trial button, and right alignment keeps that gap whatever
    // the width of the text.
    p.drawText(QRect(FormLeft, TrialButton.top(), TrialButton.left() - FormLeft - 10, TrialButton.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("还没有账号？"));
}

void drawFrameButtons(QPainter& p) {
    // The conversion to QRectF comes before center() because QRect works in whole pixels: for 22
    // columns from x 587 it would give 597 instead of 598.
    drawMinimiseGlyph(p, QRectF(MinimiseButton).center() + QPointF(0, 3), 5, Grey600, 1.6);
    drawCloseGlyph(p, QRectF(CloseButton).center(), 4.5, Grey600, 1.6);
}

} // namespace

void drawLoginBackground(QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), Canvas), White);
    const QRect brand(0, 0, BrandWidth, Canvas.height());
    drawBrandBackdrop(p, brand);
    drawBrandIllustration(p);
    drawBrandTexts(p);

    QLinearGradient form(BrandWidth, 0, BrandWidth, Canvas.height());
    form.setColorAt(0.0, White);
    form.setColorAt(1.0, Grey50);
    p.fillRect(QRect(BrandWidth, 0, Canvas.width() - BrandWidth, Canvas.height()), form);
    drawFormHeader(p);
    drawFormButtons(p);
    drawFrameButtons(p);

    p.setFont(artFont(11));
    p.setPen(Grey400);
    p.drawText(QRect(BrandWidth, 452, Canvas.width() - BrandWidth - 12, 16),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Quorvel 在线课程平台"));
    // Drawn last, since the fills above reach the edges of the canvas and would cover the outline.
    drawPixelFrame(p, QRect(QPoint(0, 0), Canvas), FrameLine);
}

} // namespace art
