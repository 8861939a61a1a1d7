/*
 * Runs the login and new-version window suites in turn under one QApplication, with message boxes
 * recorded and opened addresses caught by the recording desktop, and exits with 0 only when
 * neither suite reports a failure.
 */
#include "GuiTestKit.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QTest>

int runLoginWindowTests(int argc, char** argv);
int runNewVersionWindowTests(int argc, char** argv);

guitest::ClientArguments clientArguments("account_tests");
guitest::RecordingDesktop recordingDesktop;

int main(int argc, char** argv) {
    QApplication app(clientArguments.argc(), clientArguments.argv());
    widgets::recordMessageBoxes();
    platform::setDesktop(&recordingDesktop);
    int failures = runLoginWindowTests(argc, argv);
    failures += runNewVersionWindowTests(argc, argv);
    platform::setDesktop(nullptr);
    return failures == 0 ? 0 : 1;
}
