/*
 * Shows modal message boxes, or, once recording is on, stores their contents and returns without
 * opening a dialog. The mode, the observer and the stored boxes are shared by the whole process,
 * and recording stays on once started.
 */
#include "widgets/MessageBox.h"

#include "widgets/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace messagebox {
namespace {

bool recording = false;
std::function<void(const Shown&)> recordObserver;
std::vector<Shown> recorded;

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void show(Icon icon, const QString& text, const QString& caption) {
    Shown shown{caption.isEmpty() ? widgets::applicationTitle() : caption, text, icon};
    if (recording) {
        recorded.push_back(shown);
        // The observer gets the local copy, so it can call takeRecorded() without invalidating its
        // argument.
        if (recordObserver) recordObserver(shown);
        return;
    }
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(qtIcon(icon), shown.caption, shown.text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void startRecording(std::function<void(const Shown&)> observer) {
    recording = true;
    recordObserver = std::move(observer);
    recorded.clear();
}

std::vector<Shown> takeRecorded() {
    // Leaves the list empty, so the next call returns just the boxes shown since.
    return std::exchange(recorded, {});
}

} // namespace messagebox
