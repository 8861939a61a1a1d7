#include "ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {

class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (event->type() == QEvent::ShortcutOverride) {
            key->setAccepted(enter || key->key() == Qt::Key_Space);
            return key->isAccepted();
        }
        if (enter) static_cast<QAbstractButton*>(watched)->click();
        return enter;
    }
};

} // namespace

void takeButtonKeys(QAbstractButton* button) {
    button->installEventFilter(new ButtonKeys(button));
}
