/*
 * Reads artwork from Qt's resources; both entry points share one reader setup.
 */
#include "ArtPicture.h"

#include <QImageReader>
#include <memory>

namespace art {

namespace {

// The format is the text after the last dot: "tray.png" gives "png", and a name without a dot is
// taken whole.
std::unique_ptr<QImageReader> readerOf(QStringView name) {
    auto reader = std::make_unique<QImageReader>(QStringLiteral(":/art/").append(name),
                                                 name.mid(name.lastIndexOf(u'.') + 1).toLatin1());
    reader->setAutoDetectImageFormat(false);
    return reader;
}

} // namespace

QPixmap picture(QStringView name) {
    return QPixmap::fromImageReader(readerOf(name).get());
}

QImage image(QStringView name) {
    return readerOf(name)->read();
}

} // namespace art
