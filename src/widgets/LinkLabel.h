#pragma once

#include <QLabel>

// A label that acts as a web link: blue, and red and underlined while the mouse is over it. A left click on
// it, or Enter or Space while it has the keyboard focus, emits clicked(); readers meet it as a link.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QFont& font, QWidget* parent);

    // Follows the link, as a click does.
    void open();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHot(bool hot);

    QFont restingFont_;
};
