#include "app/QvlApplication.h"

#include "widgets/MessageBox.h"

QvlApplication::QvlApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QvlApplication::notify(QObject* receiver, QEvent* event) {
    // The catch sits at the innermost dispatch, so an error raised inside a nested (modal) loop is reported
    // there and the loop goes on, like the rest of the handler it interrupted.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"));
    }
    return false;
}

void QvlApplication::ShowException(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    if (text.isEmpty() || text.back().unicode() > u'.') text += u'.';
    widgets::errorBox(text);
}
