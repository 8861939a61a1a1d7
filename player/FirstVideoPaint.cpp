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

// A window that is never painted (kept off screen by the window manager, say) must not hold the lesson back
// for good: after this long it starts anyway.
constexpr int longestWaitMs = 3000;

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWindow* window, std::function<void()> then)
        : QObject(window), window_(window), then_(std::move(then)) {
        window->installEventFilter(this);
        QTimer::singleShot(longestWaitMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The window paints, and swaps the sink, only once this event has reached it.
        if (event->type() == QEvent::UpdateRequest) run();
        return false;
    }

private:
    void run() {
        if (!then_) return;
        window_->removeEventFilter(this);
        QTimer::singleShot(0, window_, std::move(then_));
        then_ = nullptr;
        deleteLater();
    }

    QWindow* window_;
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
