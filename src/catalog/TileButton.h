#pragma once

#include <QAbstractButton>

// The flat, caption-less button that lies over a whole tile. It draws only a thin frame, while the mouse is
// over it or presses it, so the tile's labels and picture show through, and a dotted one while it has the
// keyboard focus. Readers name it by its tile's hint (the room or course display text), which the tile holds
// before its button is made. Enter or Space clicks it; the arrow keys move the focus to the neighbouring tile
// of its box, whose view follows the focus.
class TileButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TileButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    TileButton* neighbour(int key) const;
};
