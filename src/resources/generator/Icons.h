/*
 * Declares one drawing function per icon, nearly all with the same signature, so that a caller can
 * treat them alike. The caller owns the painter and sets its scale.
 */
#pragma once

#include <QRectF>

// Enough for references; a file that calls these functions with a real painter includes QPainter
// itself.
class QPainter;

// Small pictures of buttons, status line, tree and list; each fills the box it is given.
namespace art {

void drawAppIcon(QPainter& p, const QRectF& box);
void drawPlayerIcon(QPainter& p, const QRectF& box);
void drawStatusOkIcon(QPainter& p, const QRectF& box);
void drawStatusVersionIcon(QPainter& p, const QRectF& box);
void drawStatusUserIcon(QPainter& p, const QRectF& box);
void drawUserInfoIcon(QPainter& p, const QRectF& box);
void drawGetPasswordIcon(QPainter& p, const QRectF& box);
void drawSearchIcon(QPainter& p, const QRectF& box);
void drawReturnIcon(QPainter& p, const QRectF& box);
void drawTreeHouseIcon(QPainter& p, const QRectF& box);
void drawTreeBookIcon(QPainter& p, const QRectF& box);
void drawListPlayIcon(QPainter& p, const QRectF& box);
// Draws a square as wide as the box, centred in its height.
void drawNewVersionIcon(QPainter& p, const QRectF& box);
void drawNoticeIcon(QPainter& p, const QRectF& box);
void drawDownloadIcon(QPainter& p, const QRectF& box);
void drawOkIcon(QPainter& p, const QRectF& box);
// When disabled, the ring and cross turn grey.
void drawCancelIcon(QPainter& p, const QRectF& box, bool enabled);
void drawBandCloseIcon(QPainter& p, const QRectF& box);

} // namespace art
