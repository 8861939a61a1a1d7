/*
 * Adjusts line edits: one keeps its selection state on focus, another masks its text.
 */
#include "widgets/EditBoxes.h"

namespace controls {

void PlainLineEdit::focusInEvent(QFocusEvent* event) {
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    // QLineEdit selects everything on Tab focus; a selection that was there before is kept.
    if (!hadSelection) deselect();
}

void hideAsPassword(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*'. This replaces any style sheet the box already had.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace controls
