/*
 * Builds the artwork's font and draws outlines and centred text; both painter helpers restore the
 * painter's state, so callers keep their own pen and font.
 */
#include "Style.h"

#include <QFontDatabase>
#include <QPainter>

namespace art {

namespace {
const char* const CjkFontFile = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char* const CjkFamily = "WenQuanYi Zen Hei";
} // namespace

QFont artFont(int pixelSize, bool bold) {
    // The static runs the registration on the first call only, which needs a running
    // QGuiApplication. A failure is ignored, and Qt then substitutes another font.
    static const bool registered = QFontDatabase::addApplicationFont(CjkFontFile) >= 0;
    Q_UNUSED(registered);
    QFont font(CjkFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void drawPixelFrame(QPainter& p, const QRect& r, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colour);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one column and row more than the rectangle's size, hence the -1.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

void drawCentredText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                     const QColor& colour) {
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

} // namespace art
