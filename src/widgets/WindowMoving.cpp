/*
 * Centres windows and lets a background widget drag the window it belongs to, by means of an event
 * filter installed on that widget.
 */
#include "widgets/WindowMoving.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace widgets {
namespace {

class PressDragsWindow : public QObject {
public:
    // As a child of the background, the filter is deleted with it, so background_ does not outlive
    // its widget.
    PressDragsWindow(QWidget* background, std::function<bool(QPoint)> ownPress)
        : QObject(background), background_(background), ownPress_(std::move(ownPress)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) return false;
        if (ownPress_ && ownPress_(press->position().toPoint())) return false;
        // The window is looked up at each press. Without a native handle nothing moves, but the
        // press is still consumed.
        if (QWindow* handle = background_->window()->windowHandle()) handle->startSystemMove();
        return true;
    }

private:
    QWidget* background_;
    std::function<bool(QPoint)> ownPress_;
};

} // namespace

// The window needs its final size first. For a free area of 1920x1040 at the origin and a 378x64
// window, the centres are (959, 519) and (188, 31), so it moves to (771, 488).
void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void dragWindowByPress(QWidget* background, std::function<bool(QPoint)> ownPress) {
    background->installEventFilter(new PressDragsWindow(background, std::move(ownPress)));
}

} // namespace widgets
