#include "FirstVideoPaint.h"

#include <QEvent>
#include <QTimer>
#include <QVideoWidget>
#include <QWindow>

namespace {

// The window the widget draws the video into: its own, embedded under the top-level window.
QWindow* videoWindowOf(QVideoWidget* video) {
    QWindow* top = video->window()->windowHandle();
    if (!top) return nullptr;
    for (QWindow* child : top->findChildren<QWindow*>())
        if (child->metaObject()->className() == QByteArrayLiteral("QVideoWindow")) return child;
    return nullptr;
}

bool paintsWithGraphicsContext(const QWindow* window) {
    return window->surfaceType() != QSurface::RasterSurface &&
           window->surfaceType() != QSurface::OpenVGSurface;
}

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWindow* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            watched->removeEventFilter(this);
            // The window paints, and swaps the sink, only once this event has reached it.
            QTimer::singleShot(0, watched, std::move(then_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void afterFirstVideoPaint(QVideoWidget* video, std::function<void()> then) {
    QWindow* window = videoWindowOf(video);
    if (!window || !paintsWithGraphicsContext(window)) {
        then();
        return;
    }
    new FirstPaintWatch(window, std::move(then));
}
