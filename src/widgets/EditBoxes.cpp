#include "widgets/EditBoxes.h"

#include "widgets/ReaderNames.h"

namespace widgets {

void PlainLineEdit::focusInEvent(QFocusEvent* event) {
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    // QLineEdit selects everything on Tab focus; a selection that was there before is kept.
    if (!hadSelection) deselect();
}

NamedListBox::NamedListBox(const QString& readerName, QWidget* parent) : QComboBox(parent) {
    widgets::installReaderInterfaces();
    setAccessibleName(readerName);
}

void hideAsPassword(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*'. This replaces any style sheet the box already had.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace widgets
