#pragma once

#include <QString>
#include <functional>
#include <vector>

// Every modal message box of the client goes through here, so tests can record what the learner would read
// instead of blocking on a dialog.
namespace messagebox {

enum class Icon { Information, Warning, Error };

struct Shown {
    QString caption;
    QString text;
    Icon icon;
};

// A modal box with an OK button. The caption defaults to the application title.
void show(Icon icon, const QString& text, const QString& caption = {});
inline void warning(const QString& text, const QString& caption = {}) {
    show(Icon::Warning, text, caption);
}
inline void error(const QString& text, const QString& caption = {}) {
    show(Icon::Error, text, caption);
}
inline void information(const QString& text, const QString& caption = {}) {
    show(Icon::Information, text, caption);
}

// Tests: from now on boxes are recorded and return at once; `observer`, when given, runs at each box.
void startRecording(std::function<void(const Shown&)> observer = {});
std::vector<Shown> takeRecorded();

} // namespace messagebox
