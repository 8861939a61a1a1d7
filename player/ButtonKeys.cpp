/*
 * Claims plain Space and Enter for a button at the ShortcutOverride stage, before Qt matches
 * shortcuts, then has clickOnEnter handle the button's Enter key.
 */
#include "ButtonKeys.h"

#include "widgets/KeyboardUse.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {

// Lets Space and Enter reach the button rather than the window's shortcuts.
class ClaimsSpaceAndEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries KeypadModifier and still passes; Ctrl+Space stops here and stays
        // available to shortcuts.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        key->setAccepted(key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                         key->key() == Qt::Key_Enter);
        return key->isAccepted();
    }
};

} // namespace

void takeButtonKeys(QAbstractButton* button) {
    // The button is the filter's parent, so it deletes the filter with itself.
    button->installEventFilter(new ClaimsSpaceAndEnter(button));
    widgets::clickOnEnter(button);
}
