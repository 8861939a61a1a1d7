// qvl-artwork: draws every picture of the client into one folder. The pictures are kept in the source tree,
// so this runs only when the artwork changes, never as part of a build.

#include "ArtCatalogue.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

const int JpegQuality = 92;

QImage render(const art::ArtPiece& piece) {
    const bool jpeg = piece.isJpeg();
    QImage image(piece.size, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(jpeg ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    piece.draw(painter, QRectF(QPointF(0, 0), QSizeF(piece.size)));
    painter.end();
    return jpeg ? image : image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char* argv[]) {
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: qvl-artwork <output folder>\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "qvl-artwork: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    for (const art::ArtPiece& piece : art::artCatalogue()) {
        const QString path = folder.filePath(piece.fileName);
        if (!render(piece).save(path, piece.isJpeg() ? "JPG" : "PNG", piece.isJpeg() ? JpegQuality : -1)) {
            std::fprintf(stderr, "qvl-artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
