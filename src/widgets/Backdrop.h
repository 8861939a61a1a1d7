#pragma once

#include <QImage>
#include <QWidget>

// An opaque picture that lies under a window's controls, drawn at its own size from the top left corner.
// It is kept at 3 bytes a pixel instead of a pixmap's 4: a backdrop is the largest picture a window holds,
// and it stays in memory as long as the window does.
class Backdrop : public QWidget {
public:
    Backdrop(const QImage& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
