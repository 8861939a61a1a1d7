#pragma once

#include <QLineEdit>

namespace controls {

// An edit box that leaves its text as it was when the keyboard focus comes to it: entering it does not
// select its text.
class PlainLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Hides what is typed behind '*', whatever the style's own password character.
void hideAsPassword(QLineEdit* box);

} // namespace controls
