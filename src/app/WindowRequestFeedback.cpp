/*
 * Passes request feedback to the window kit; the leading :: keeps ShowProcess from calling itself.
 */
#include "app/WindowRequestFeedback.h"

#include "widgets/MessageBox.h"
#include "widgets/cProcessUnit.h"

void WindowRequestFeedback::ShowProcess(unsigned char mode, const QString& text) {
    ::ShowProcess(mode, text);
}

void WindowRequestFeedback::warning(const QString& text) {
    widgets::warningBox(text);
}
