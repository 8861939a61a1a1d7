#pragma once

#include <QFrame>

// A plain panel: a frame without border that keeps mouse presses on it to itself, so a press on a tile or on
// the no-service panel never reaches the background below, which would drag the window.
class PlainPanel : public QFrame {
    Q_OBJECT
public:
    explicit PlainPanel(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
