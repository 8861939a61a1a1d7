/*
 * Converts a picture once to 24-bit RGB, dropping any alpha, and paints it unscaled.
 */
#include "widgets/Backdrop.h"

#include <QPainter>

Backdrop::Backdrop(const QImage& picture, QWidget* parent)
    : QWidget(parent), picture_(picture.convertToFormat(QImage::Format_RGB888)) {}

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, picture_);
}
