// The peer of the player in bench/run: only a QMediaPlayer playing a file into a QVideoWidget (with the sound
// out, as the player has), in a window of the player's first size. It reports its first frame as the player
// does, so both are timed alike.
#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QVideoWidget video;
    video.resize(800, 560);
    QMediaPlayer player;
    QAudioOutput audio;
    player.setAudioOutput(&audio);
    player.setVideoOutput(&video);
    QObject::connect(video.videoSink(), &QVideoSink::videoFrameChanged, &app, [](const QVideoFrame& frame) {
        static bool reported = false;
        if (reported || !frame.isValid()) return;
        reported = true;
        QFile report(qEnvironmentVariable("QVL_FIRST_FRAME_REPORT"));
        if (report.open(QIODevice::WriteOnly | QIODevice::Append)) report.write("frame\n");
    });
    player.setSource(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    video.show();
    player.play();
    return app.exec();
}
