/*
 * Runs two test suites in one process under a single application object, with message boxes
 * recorded and desktop calls diverted, and exits with 0 when their summed failure counts come to
 * zero.
 */
#include "GuiTestKit.h"
#include "app/QvlApplication.h"
#include "widgets/MessageBox.h"

int runReaderNamesTests(int argc, char** argv);
int runKeyboardPathTests(int argc, char** argv);

guitest::RecordingDesktop recordingDesktop;

int main(int argc, char** argv) {
    guitest::ClientArguments arguments("a11y_tests");
    QvlApplication app(arguments.argc(), arguments.argv());
    widgets::recordMessageBoxes();
    platform::setDesktop(&recordingDesktop);
    int failures = runReaderNamesTests(argc, argv);
    failures += runKeyboardPathTests(argc, argv);
    platform::setDesktop(nullptr);
    return failures == 0 ? 0 : 1;
}
