/*
 * Runs two groups of GUI tests in one process, sharing one application object and one recording
 * desktop.
 */
#include "GuiTestKit.h"
#include "app/QvlApplication.h"
#include "widgets/MessageBox.h"

#include <QTest>

int runMainWindowTests(int argc, char** argv);
int runSettingsTests(int argc, char** argv);

guitest::ClientArguments clientArguments("app_tests");
guitest::RecordingDesktop recordingDesktop;

int main(int argc, char** argv) {
    QvlApplication app(clientArguments.argc(), clientArguments.argv());
    widgets::recordMessageBoxes();
    platform::setDesktop(&recordingDesktop);
    int failures = runMainWindowTests(argc, argv);
    failures += runSettingsTests(argc, argv);
    platform::setDesktop(nullptr);
    // Many systems keep only the low byte of an exit status, so 256 failures returned raw would
    // read as success.
    return failures == 0 ? 0 : 1;
}
