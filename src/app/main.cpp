#include "app/QvlApplication.h"
#include "app/WindowRequestFeedback.h"
#include "app/cMainUnit.h"
#include "resources/ArtPicture.h"
#include "service/cIntfUnit.h"
#include "widgets/ApplicationTitle.h"

int main(int argc, char** argv) {
    QvlApplication application(argc, argv);
    QApplication::setApplicationName(widgets::applicationTitle());
    QApplication::setWindowIcon(art::applicationIcon());
    // The program ends when it is told to (close button, "退出"), not when its last window goes to the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    WindowRequestFeedback requestFeedback;
    TcIntf intf(requestFeedback);
    TcMainForm mainForm(intf); // its creation runs the whole sign-in
    if (mainForm.Terminated()) return 0;
    mainForm.show();
    return application.exec();
}
