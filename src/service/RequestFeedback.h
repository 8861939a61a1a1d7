#pragma once

#include <QString>

// What the learner sees around a request: the busy window and the one warning of a failed exchange. The
// service layer draws no window itself; the application hands it these.
class RequestFeedback {
public:
    virtual ~RequestFeedback() = default;

    // 2 shows the busy window with `text` (or updates it), 1 hides it again.
    virtual void ShowProcess(unsigned char mode, const QString& text) = 0;
    // A modal warning box with an OK button, returning once the learner has closed it.
    virtual void warning(const QString& text) = 0;
};
