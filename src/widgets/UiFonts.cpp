#include "widgets/UiFonts.h"

#include <QStringList>

namespace {

QFont withFallbacks(const QStringList& preferred, int pixelSize) {
    QFont font;
    QStringList families = preferred;
    families << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("Noto Sans CJK SC")
             << QStringLiteral("Noto Serif CJK SC");
    font.setFamilies(families);
    // A pixel size keeps text the same height at any screen DPI, as fixed layouts need; it must be
    // above zero.
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

namespace widgets {

QFont songFont(int pixelSize) {
    return withFallbacks({QStringLiteral("SimSun"), QStringLiteral("宋体")}, pixelSize);
}

QFont kaiFont(int pixelSize) {
    return withFallbacks(
        {QStringLiteral("KaiTi_GB2312"), QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi")}, pixelSize);
}

} // namespace widgets
