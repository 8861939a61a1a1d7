#include "ArtPicture.h"

#include <QImageReader>

namespace art {

QPixmap picture(QStringView name) {
    const QString path = QStringLiteral(":/art/").append(name);
    QImageReader reader(path, name.mid(name.lastIndexOf(u'.') + 1).toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

} // namespace art
