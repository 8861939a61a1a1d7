#pragma once

#include <QComboBox>
#include <QLineEdit>

namespace widgets {

// An edit box that leaves its text as it was when the keyboard focus comes to it: entering it does not
// select its text.
class PlainLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A list box with no caption beside it. Readers on Linux take a list box's name from the caption related to
// it and otherwise say its value as its name; this one is told by its accessible name, its choice staying its
// value.
class NamedListBox : public QComboBox {
    Q_OBJECT
public:
    NamedListBox(const QString& readerName, QWidget* parent = nullptr);
};

// Hides what is typed behind '*', whatever the style's own password character.
void hideAsPassword(QLineEdit* box);

} // namespace widgets
