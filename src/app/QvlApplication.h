#pragma once

#include <QApplication>
#include <exception>

// The client's application object. Its one addition is the default error handler: an error that no event
// handler caught ends in an error box instead of reaching Qt's event loop.
class QvlApplication : public QApplication {
    Q_OBJECT
public:
    QvlApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The error box of the default error handler: the error icon, the application title, and the text with
    // a closing "." unless it already ends with a character of code "." or lower.
    static void ShowException(const std::exception& error);
};
