#include "ArtPicture.h"

#include "ArtScales.h"

#include <QGuiApplication>
#include <QImageReader>
#include <memory>
#include <utility>

namespace art {

namespace {

// The screen scale (the highest, where there are several screens) rounded up to one the artwork is drawn
// for.
double fittingScale() {
    const double screen = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    for (const double scale : Scales)
        if (scale >= screen - 0.01) return scale;
    return Scales.back();
}

std::unique_ptr<QImageReader> readerOf(const QString& name) {
    auto reader = std::make_unique<QImageReader>(QStringLiteral(":/art/") + name,
                                                 name.mid(name.lastIndexOf(u'.') + 1).toLatin1());
    reader->setAutoDetectImageFormat(false);
    return reader;
}

} // namespace

QPixmap picture(QStringView name) {
    const double scale = fittingScale();
    QPixmap pixmap = QPixmap::fromImageReader(readerOf(scaledName(name, scale)).get());
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QImage image(QStringView name) {
    const double scale = fittingScale();
    QImage read = readerOf(scaledName(name, scale))->read();
    read.setDevicePixelRatio(scale);
    return read;
}

QIcon icon(QStringView name, QStringView disabledName) {
    QIcon icon;
    for (const auto& [picture, mode] :
         {std::pair{name, QIcon::Normal}, std::pair{disabledName, QIcon::Disabled}}) {
        if (picture.isEmpty()) continue;
        for (const double scale : Scales) {
            QPixmap pixmap = QPixmap::fromImageReader(readerOf(scaledName(picture, scale)).get());
            pixmap.setDevicePixelRatio(scale);
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

QIcon applicationIcon() {
    QIcon icon;
    for (const int side : IconSides)
        icon.addFile(QStringLiteral(":/art/icon-%1.png").arg(side), QSize(side, side));
    return icon;
}

} // namespace art
