#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace art {

// One picture of the client: its file name in the art folder (the extension picks JPEG or PNG), its exact
// size and how it is drawn on a canvas of that size.
struct ArtPiece {
    QString fileName;
    QSize size;
    std::function<void(QPainter&, const QRectF&)> draw;
    // A window backdrop: opaque, drawn on white and coded as JPEG, also when the file is a PNG.
    bool backdrop = false;

    bool isJpeg() const { return fileName.endsWith(QLatin1String(".jpg")); }
};

std::vector<ArtPiece> artCatalogue();

// The client's icon for the desktop's icon theme: one piece per size, named by its place below the theme
// folder (e.g. "48x48/apps/<icon name>.png").
std::vector<ArtPiece> themeIconCatalogue(const QString& iconName);

} // namespace art
