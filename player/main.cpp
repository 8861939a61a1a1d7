#include "FirstVideoPaint.h"
#include "MediaWarmUp.h"
#include "PitchKeepingSink.h"
#include "PlayReport.h"
#include "PlayText.h"
#include "PlayerWindow.h"

#include "platform/WindowChannel.h"

#include <QApplication>
#include <QVideoWidget>

#include <functional>

int main(int argc, char** argv) {
    // The play text is taken before Qt reads the command line, so a text that looks like one of Qt's own
    // options is still a play text.
    const QString commandText = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int qtArgc = 1;
#ifdef Q_OS_LINUX
    // The lessons' pictures are small and painted by the processor at once; through OpenGL, which the video
    // widget would otherwise take, the first one waits for the graphics stack to load, and that stack (with
    // the shader compiler of the software renderer) adds half again to the player's resident memory. A
    // setting of the learner's own still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
#endif
    QApplication app(qtArgc, argv);

    const std::string title = playerWindowTitle().toStdString();
    // Records arrive only from the event loop, by when the window exists.
    std::function<void(const platform::CopyDataRecord&)> onRecord;
    platform::CopyDataReceiver channel(title, [&onRecord](const platform::CopyDataRecord& record) {
        if (onRecord) onRecord(record);
    });
    if (!channel.isListening() && platform::windowExists(title)) {
        // One player at a time: the running one takes the lesson.
        if (!commandText.isEmpty()) platform::sendCopyData(title, recordOfPlayText(commandText));
        return 0;
    }
    // Once this start is known to play, so that it runs beside the building of the window; a start that only
    // hands its lesson on loads nothing.
    const MediaWarmUp warmUp;

    if (!registerPitchKeepingSink())
        qWarning("qvlPlay: no scaletempo element; speech will change pitch with the speed");
    PlayerWindow window;
    const auto take = [&window](const QString& text, PlayerWindow::From from) {
        if (text.isEmpty()) return;
        const PlayText lesson = splitPlayText(text);
        window.play(lesson, from);
        reportLesson(lesson);
    };
    onRecord = [&](const platform::CopyDataRecord& record) {
        take(playTextFromRecord(record), PlayerWindow::From::Client);
        window.bringToFront();
    };
    auto* video = window.findChild<QVideoWidget*>();
    reportFirstFrame(video->videoSink());
    window.show();
    afterFirstVideoPaint(video, [&] { take(commandText, PlayerWindow::From::CommandLine); });
    return app.exec();
}
