// qvl-artwork: draws every picture of the client into one folder, writes the resource list (.qrc) that
// compiles them into the client, and draws the client's icon into an icon theme folder. The pictures are kept
// in the source tree, so this runs only when the artwork changes, never as part of a build.

#include "../ArtScales.h"
#include "ArtCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

const int JpegQuality = 92;

// The piece drawn at a screen scale: the drawing works in the piece's own size and the painter scales it, so
// lines and text are drawn at the screen's pixels rather than enlarged from the smallest picture.
QImage render(const art::ArtPiece& piece, double scale) {
    const bool opaque = piece.backdrop;
    QImage image(art::scaledSize(piece.size, scale),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(qreal(image.width()) / piece.size.width(), qreal(image.height()) / piece.size.height());
    piece.draw(painter, QRectF(QPointF(0, 0), QSizeF(piece.size)));
    painter.end();
    return opaque ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// A backdrop stored as PNG holds exactly what its JPEG coding decodes to, so it looks as the JPEG backdrops
// do.
QImage asJpegDecodes(const QImage& image) {
    QBuffer coded;
    coded.open(QIODevice::WriteOnly);
    image.save(&coded, "JPG", JpegQuality);
    return QImage::fromData(coded.data(), "JPG");
}

// Writes each piece below the folder, once for each of the scales; false (with a message) on the first that
// cannot be written.
bool drawInto(const QDir& folder, const std::vector<art::ArtPiece>& pieces,
              const std::vector<double>& scales) {
    for (const art::ArtPiece& piece : pieces) {
        for (const double scale : scales) {
            const QString path = folder.filePath(art::scaledName(piece.fileName, scale));
            if (!QFileInfo(path).dir().mkpath(QStringLiteral("."))) {
                std::fprintf(stderr, "qvl-artwork: cannot create the folder of %s\n", qPrintable(path));
                return false;
            }
            const QImage drawn = render(piece, scale);
            const QImage image = piece.backdrop && !piece.isJpeg() ? asJpegDecodes(drawn) : drawn;
            if (image.isNull() ||
                !image.save(path, piece.isJpeg() ? "JPG" : "PNG", piece.isJpeg() ? JpegQuality : -1)) {
                std::fprintf(stderr, "qvl-artwork: cannot write %s\n", qPrintable(path));
                return false;
            }
        }
    }
    return true;
}

QByteArray resourceEntry(const QString& alias, const QDir& listFolder, const QString& file) {
    return QStringLiteral("    <file alias=\"%1\">%2</file>\n")
        .arg(alias, listFolder.relativeFilePath(file))
        .toUtf8();
}

// The resource list names the pictures relative to its own folder, aliased by their file names, in catalogue
// order: the catalogue is the one list of the pictures, the resource list only follows it. The client's icon
// comes from the theme folder, each side as "icon-<side>.png", so the tray and the windows show the very
// pictures the desktop's theme has.
bool writeResourceList(const QString& path, const QDir& artFolder, const std::vector<art::ArtPiece>& pieces,
                       const QDir& themeFolder, const std::vector<art::ArtPiece>& iconPieces) {
    const QDir listFolder = QFileInfo(path).dir();
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/art\">\n";
    for (const art::ArtPiece& piece : pieces)
        for (const double scale : art::Scales) {
            const QString name = art::scaledName(piece.fileName, scale);
            text += resourceEntry(name, listFolder, artFolder.filePath(name));
        }
    for (const art::ArtPiece& icon : iconPieces)
        text += resourceEntry(QStringLiteral("icon-%1.png").arg(icon.size.width()), listFolder,
                              themeFolder.filePath(icon.fileName));
    text += "  </qresource>\n</RCC>\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        std::fprintf(stderr, "qvl-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr,
                     "usage: qvl-artwork <art folder> <resource list> <icon theme folder> <icon name>\n");
        return 2;
    }
    const QDir artFolder(arguments.at(1));
    const QDir themeFolder(arguments.at(3));
    const std::vector<art::ArtPiece> pieces = art::artCatalogue();
    const std::vector<art::ArtPiece> icons = art::themeIconCatalogue(arguments.at(4));
    const bool drawn = drawInto(artFolder, pieces, {art::Scales.begin(), art::Scales.end()}) &&
                       drawInto(themeFolder, icons, {1.0}) &&
                       writeResourceList(arguments.at(2), artFolder, pieces, themeFolder, icons);
    return drawn ? 0 : 1;
}
