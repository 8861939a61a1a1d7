// A peer of the player in bench/run: only a QMediaPlayer playing the lesson into a QVideoWidget (with the
// sound out, as the player has), in a window of the player's first size, with Qt's defaults throughout. It
// shows what Qt's media layer costs on its own; bench_first_frame times it from the screen as it times the
// player.
#include <QApplication>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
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
    player.setSource(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    video.show();
    player.play();
    return app.exec();
}
