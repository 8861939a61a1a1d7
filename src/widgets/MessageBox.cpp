#include "widgets/MessageBox.h"

#include "widgets/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

namespace widgets {
namespace {

bool recording = false;
std::function<void(const ShownMessage&)> recordObserver;
std::vector<ShownMessage> recorded;

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void showMessageBox(MessageIcon icon, const QString& text, const QString& caption) {
    ShownMessage shown{caption.isEmpty() ? applicationTitle() : caption, text, icon};
    if (recording) {
        recorded.push_back(shown);
        if (recordObserver) recordObserver(shown);
        return;
    }
    QMessageBox box(qtIcon(icon), shown.caption, shown.text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void recordMessageBoxes(std::function<void(const ShownMessage&)> observer) {
    recording = true;
    recordObserver = std::move(observer);
    recorded.clear();
}

std::vector<ShownMessage> takeRecordedMessageBoxes() {
    return std::exchange(recorded, {});
}

} // namespace widgets
