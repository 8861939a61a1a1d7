#include "widgets/KeyboardUse.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace widgets {
namespace {

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

// Watches the whole application, as the key goes to whichever control has the focus and may stop there.
class AltAlone : public QObject {
public:
    AltAlone(QWidget* window, std::function<void()> action)
        : QObject(window), window_(window), action_(std::move(action)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) armed_ = key->key() == Qt::Key_Alt && inWindow(watched);
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt && armed_ && inWindow(watched)) {
                armed_ = false;
                action_();
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::WindowDeactivate:
            armed_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool inWindow(QObject* watched) const {
        const auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == window_;
    }

    QWidget* window_;
    std::function<void()> action_;
    bool armed_ = false;
};

} // namespace

void onAltAlone(QWidget* window, std::function<void()> action) {
    new AltAlone(window, std::move(action));
}

void clickOnEnter(QAbstractButton* button) {
    button->installEventFilter(new EnterClicks(button));
}

} // namespace widgets
