#pragma once

#include <QAbstractButton>

// The flat, caption-less button that lies over a whole tile. It draws only a thin frame, while the mouse is
// over it or presses it, so the tile's labels and picture show through.
class TileButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TileButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
