#pragma once

#include <QString>
#include <functional>
#include <vector>

// Every modal message box of the client goes through here, so tests can record what the learner would read
// instead of blocking on a dialog.
namespace widgets {

enum class MessageIcon { Information, Warning, Error };

struct ShownMessage {
    QString caption;
    QString text;
    MessageIcon icon;
};

// A modal box with an OK button. The caption defaults to the application title.
void showMessageBox(MessageIcon icon, const QString& text, const QString& caption = {});
inline void warningBox(const QString& text, const QString& caption = {}) {
    showMessageBox(MessageIcon::Warning, text, caption);
}
inline void errorBox(const QString& text, const QString& caption = {}) {
    showMessageBox(MessageIcon::Error, text, caption);
}
inline void informationBox(const QString& text, const QString& caption = {}) {
    showMessageBox(MessageIcon::Information, text, caption);
}

// Tests: from now on boxes are recorded and return at once; `observer`, when given, runs at each box.
void recordMessageBoxes(std::function<void(const ShownMessage&)> observer = {});
std::vector<ShownMessage> takeRecordedMessageBoxes();

} // namespace widgets
