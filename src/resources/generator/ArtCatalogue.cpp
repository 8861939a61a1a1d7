#include "ArtCatalogue.h"

#include "../ArtScales.h"

#include "Animations.h"
#include "Backgrounds.h"
#include "Icons.h"

#include <QRectF>

namespace art {

namespace {

// Backdrops are drawn at fixed coordinates, so the wrapper drops the box. The size given must
// therefore be the one the drawing is made for, such as 790 x 598 for the main window.
ArtPiece backgroundPiece(const QString& fileName, QSize size, void (*draw)(QPainter&)) {
    return {fileName, size, [draw](QPainter& p, const QRectF&) { draw(p); }, true};
}

// The drawing function gets the box, so one function can serve several sizes, as drawAppIcon does
// at 16 and 64 pixels. The backdrop flag keeps its default of false.
ArtPiece iconPiece(const QString& fileName, QSize size, void (*draw)(QPainter&, const QRectF&)) {
    return {fileName, size, draw};
}

} // namespace

std::vector<ArtPiece> artCatalogue() {
    std::vector<ArtPiece> pieces = {
        backgroundPiece("main-background.jpg", {790, 598}, drawMainBackground),
        // The JPEG-coded picture kept as PNG, which Qt reads without a plug-in: the login window, the first
        // one the client shows, then needs no JPEG decoder.
        backgroundPiece("login-background.png", {640, 480}, drawLoginBackground),
        backgroundPiece("userinfo-band.jpg", {431, 38}, drawUserInfoBand),
        backgroundPiece("no-service.jpg", {448, 262}, drawNoServicePicture),
        iconPiece("player.png", {64, 64}, drawPlayerIcon),
        iconPiece("status-ok.png", {16, 16}, drawStatusOkIcon),
        iconPiece("status-version.png", {16, 16}, drawStatusVersionIcon),
        iconPiece("status-user.png", {16, 16}, drawStatusUserIcon),
        iconPiece("user-info.png", {32, 32}, drawUserInfoIcon),
        iconPiece("get-passwd.png", {32, 32}, drawGetPasswordIcon),
        iconPiece("search.png", {16, 16}, drawSearchIcon),
        iconPiece("return.png", {16, 16}, drawReturnIcon),
        iconPiece("tree-house.png", {24, 24}, drawTreeHouseIcon),
        iconPiece("tree-book.png", {24, 24}, drawTreeBookIcon),
        iconPiece("list-play.png", {20, 20}, drawListPlayIcon),
        iconPiece("nv-icon.png", {30, 32}, drawNewVersionIcon),
        iconPiece("nv-notice.png", {16, 16}, drawNoticeIcon),
        iconPiece("nv-download.png", {32, 32}, drawDownloadIcon),
        iconPiece("button-ok.png", {16, 16}, drawOkIcon),
        iconPiece("button-cancel.png", {16, 16},
                  [](QPainter& p, const QRectF& box) { drawCancelIcon(p, box, true); }),
        iconPiece("button-cancel-disabled.png", {16, 16},
                  [](QPainter& p, const QRectF& box) { drawCancelIcon(p, box, false); }),
        iconPiece("user-info-close.png", {24, 24}, drawBandCloseIcon),
    };
    for (int frame = 0; frame < BusyFrameCount; ++frame)
        pieces.push_back({QStringLiteral("busy-%1.png").arg(frame),
                          {50, 50},
                          [frame](QPainter& p, const QRectF& box) { drawBusyFrame(p, box, frame); }});
    for (int frame = 0; frame < CursorFrameCount; ++frame)
        pieces.push_back({QStringLiteral("cursor-busy-%1.png").arg(frame),
                          {32, 32},
                          [frame](QPainter& p, const QRectF&) { drawBusyCursorFrame(p, frame); }});
    return pieces;
}

std::vector<ArtPiece> themeIconCatalogue(const QString& iconName) {
    std::vector<ArtPiece> pieces;
    for (const int side : IconSides)
        pieces.push_back(iconPiece(QStringLiteral("%1x%1/apps/%2.png").arg(side).arg(iconName), {side, side},
                                   drawAppIcon));
    return pieces;
}

} // namespace art
