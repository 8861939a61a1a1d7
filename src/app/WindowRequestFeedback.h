#pragma once

#include "service/RequestFeedback.h"

// The busy window and the message box of the window kit, for the requests of the client's windows.
class WindowRequestFeedback final : public RequestFeedback {
public:
    void ShowProcess(unsigned char mode, const QString& text) override;
    void warning(const QString& text) override;
};
