/*
 * Drives the real PlayerWindow with keys, clicks and lessons, and checks what its media player,
 * its controls and its resume file do. initTestCase() builds what the tests share: a sound daemon,
 * a generated lesson video and an HTTP server over the same folder. A window test takes a new
 * resume file and opens a lesson; tests of what is remembered close that window and open a second
 * one on the same file. Loading, seeking and failing happen asynchronously, so such checks poll
 * with a time limit. A few tests use ResumeStore or TroubleCheck alone.
 */
#include "PlayerWindow.h"
#include "ControlBar.h"
#include "Gate.h"
#include "LessonVideo.h"
#include "Lettering.h"
#include "PitchKeepingSink.h"
#include "ReaderCheck.h"
#include "ResumeStore.h"
#include "TroubleCheck.h"
#include "resources/ArtPicture.h"

#include <gst/gst.h>
#include <httplib.h>

#include <QApplication>
#include <QAudioOutput>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVideoWidget>

#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr qint64 lessonMs = demo::video::lessonSeconds * 1000;
// Seeks land on the key frame before the place asked for; the lessons have one each second.
constexpr qint64 seekTolerance = 1000;
constexpr int loadTimeout = 20000;

// Serves the lesson folder with Range, as the demo service does; "/held.mp4" waits for the test's gate, and
// "/dropped.mp4" drops the connection half-way through the lesson until the test mends the network.
class LessonServer {
public:
    explicit LessonServer(const QString& folder) {
        server_.set_mount_point("/", folder.toStdString());
        // No such file is in the folder, so the request comes here and not to the mounted files.
        server_.Get("/dropped.mp4", [this, folder](const httplib::Request&, httplib::Response& response) {
            QFile file(folder + QStringLiteral("/lesson.mp4"));
            file.open(QIODevice::ReadOnly);
            // Shared, because the provider below runs after this handler has returned and reads
            // the bytes then.
            auto lesson = std::make_shared<std::string>(file.readAll().toStdString());
            // Decided afresh for each request, so a retry after mendNetwork() gets the whole
            // lesson.
            const std::size_t cut = dropping_ ? lesson->size() / 2 : lesson->size();
            // The answer announces the full length even when the provider stops half-way, so the
            // client can tell that the rest is missing.
            response.set_content_provider(
                lesson->size(), "video/mp4",
                [lesson, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= cut) return false;
                    // Bounded by what is asked for, by what is left before the cut and by 64 KiB.
                    // With 1000 bytes left before the cut, 1000 are sent; the next call starts at
                    // the cut and returns false, which ends the connection.
                    sink.write(lesson->data() + offset, std::min({length, cut - offset, std::size_t{65536}}));
                    return true;
                });
        });
        server_.Get("/held.mp4", [this, folder](const httplib::Request&, httplib::Response& response) {
            gate_.pass();
            QFile file(folder + QStringLiteral("/lesson.mp4"));
            file.open(QIODevice::ReadOnly);
            response.set_content(file.readAll().toStdString(), "video/mp4");
        });
        // Bound on the test's thread, so address() knows the port as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LessonServer() {
        // A handler still waiting at the gate would keep the server from finishing, so the gate
        // opens first. The thread has to be joined before its object is destroyed, or the process
        // is terminated.
        gate_.open();
        server_.stop();
        thread_.join();
    }
    QString address(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(path);
    }
    testsupport::Gate& gate() { return gate_; }
    // One way only: nothing sets dropping_ back, so from then on this server delivers
    // "/dropped.mp4" whole.
    void mendNetwork() { dropping_ = false; }

private:
    httplib::Server server_;
    std::atomic<bool> dropping_{true};
    testsupport::Gate gate_;
    int port_ = 0;
    std::thread thread_;
};

// A peer that answers with `head` and then a body that never ends, or, with no head, never answers at all.
class EndlessPeer : public QObject {
public:
    explicit EndlessPeer(QByteArray head) : head_(std::move(head)) {
        listener_.listen(QHostAddress::LocalHost);
        // Everything runs on the event loop of the thread that made the peer, so it answers only
        // while the test waits with that loop running.
        connect(&listener_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* peer = listener_.nextPendingConnection()) {
                if (head_.isEmpty()) continue; // kept open, silent
                peer->write(head_);
                // A child of the socket, so the stream stops when the connection's object goes.
                auto* stream = new QTimer(peer);
                connect(stream, &QTimer::timeout, peer, [peer] {
                    // Adds 64 KiB per tick while less than 1 MiB is unsent, so a client that reads
                    // slowly or not at all does not make the buffer grow without bound.
                    if (peer->bytesToWrite() < 1024 * 1024) peer->write(QByteArray(64 * 1024, 'x'));
                });
                stream->start(1);
            }
        });
    }
    QUrl address() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/lesson.mp4").arg(listener_.serverPort()));
    }

private:
    QByteArray head_;
    QTcpServer listener_;
};

// A sound server with one silent device, as on a learner's desktop: with a device there, the media framework
// builds the audio path for that device rather than through its automatic sink.
class SoundServer {
public:
    explicit SoundServer(const QString& folder) : socket_(folder + QStringLiteral("/native")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        daemon_.setProcessEnvironment(environment);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Goes with the test, however the test ends.
        daemon_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        daemon_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=lessons"),
                       QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
    }
    ~SoundServer() {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    // A started process does not listen yet; the socket file shows that the protocol module is
    // loaded, and up to 10 seconds are given for that.
    bool waitUntilListening() {
        return daemon_.waitForStarted() && QTest::qWaitFor([this] { return QFile::exists(socket_); }, 10000);
    }
    QByteArray address() const { return "unix:" + socket_.toUtf8(); }

private:
    QString socket_;
    QProcess daemon_;
};

// What the sound device is last told about the speed: the rate it must play its samples at, and the rate the
// stream was already stretched by upstream.
std::atomic<double> deviceRate{0};
// Atomic because the pad probe writes on a streaming thread and the test reads on its own. The
// product of the two is the speed heard: 1.0 at the device times 2.0 stretched gives 2.0.
std::atomic<double> stretchedRate{0};

// Called for each downstream event that reaches a watched sink; keeps the two rates of the latest
// segment and lets the event pass.
GstPadProbeReturn noteSegment(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        const GstSegment* segment = nullptr;
        // The segment still belongs to the event, so its values are copied at once and nothing is
        // freed.
        gst_event_parse_segment(event, &segment);
        stretchedRate = segment->applied_rate;
        deviceRate = segment->rate;
    }
    return GST_PAD_PROBE_OK;
}

// Watches every audio device sink any pipeline of the process takes in.
gboolean watchAudioSinks(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    // The hook gets the signal's arguments: values[0] is the bin, values[1] the element added to
    // it.
    auto* element = GST_ELEMENT(g_value_get_object(&values[1]));
    const char* kind =
        gst_element_class_get_metadata(GST_ELEMENT_GET_CLASS(element), GST_ELEMENT_METADATA_KLASS);
    // A bin may carry the sink flag on behalf of an element inside it. It is passed over, as the
    // inner element raises the signal itself when it is added.
    if (!GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK) && kind &&
        std::strstr(kind, "Audio")) {
        GstPad* pad = gst_element_get_static_pad(element, "sink");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, noteSegment, nullptr, nullptr);
        gst_object_unref(pad);
    }
    // FALSE would take the hook away after the first element.
    return TRUE;
}

QMediaPlayer& playerOf(PlayerWindow& window) {
    return *window.findChild<QMediaPlayer*>();
}

// Finds a child by type and object name together; renaming a widget in PlayerWindow breaks the
// tests that ask for it here.
template <class T> T& part(PlayerWindow& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return *found;
}

// Whether the lesson moves on faster than the wall clock by `factor`, over a second and more. The bound sits
// well below the speed asked for (1.5), so that a busy machine does not fail it; at 1× it would not be met.
bool playsFasterThanTheClock(QMediaPlayer& player, double factor) {
    QTest::qWait(300); // past the seek that applies the speed
    const qint64 from = player.position();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1500);
    const double moved = player.position() - from;
    // With a factor of 1.25 and 1500 ms on the clock, the lesson must move more than 1875 ms:
    // about 2250 are due at 1.5×, 1500 at 1×. The measured time is used because qWait() may take
    // longer than asked.
    return moved > factor * clock.elapsed();
}

// Lessons come from the client over HTTP; a file only as the learner names it on the command line.
PlayerWindow::From senderOf(const QString& address) {
    return address.startsWith(QStringLiteral("http")) ? PlayerWindow::From::Client
                                                      : PlayerWindow::From::CommandLine;
}

bool near(qint64 actual, qint64 wanted) {
    // Both ends count: for 15000 wanted, 14000 and 16000 still pass.
    return std::abs(actual - wanted) <= seekTolerance;
}

// A key as the keyboard gives it: to whatever has the focus in the window.
void press(PlayerWindow& window, Qt::Key key) {
    // A plain QTest::keyClick on the window would skip the focused control. Here a focused button
    // gets the key first, as it would from the keyboard; with the focus in no widget or in another
    // window, the key goes to the window.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &window ? focused : &window, key);
}

bool tabTo(PlayerWindow& window, const QWidget& control) {
    // Stops after 20 steps, so a control outside the tab order gives false and not an endless
    // loop. A control that already has the focus needs no step.
    for (int step = 0; step < 20 && QApplication::focusWidget() != &control; ++step)
        press(window, Qt::Key_Tab);
    return QApplication::focusWidget() == &control;
}

} // namespace

class PlayerWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before the servers and so destroyed after them, as both use the folder until they
    // stop.
    QTemporaryDir folder_;
    QString lessonPath_;
    std::unique_ptr<LessonServer> server_;
    std::unique_ptr<SoundServer> sound_;
    int resumeFiles_ = 0;

    // A resume file of each test's own, so that no test continues where another left off.
    QString freshResumeFile() {
        // Counts up on each call, giving resume-1.json, resume-2.json and so on. A test that opens
        // two windows on the same memory must keep the name it got.
        return folder_.filePath(QStringLiteral("resume-%1.json").arg(++resumeFiles_));
    }

    // Opens the lesson and waits until it plays with its length known.
    void openLesson(PlayerWindow& window, const QString& address) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.play({address, QStringLiteral("第一课 正数和负数")}, senderOf(address));
        // The length is checked to within a second, since the file's duration need not match
        // lessonMs exactly. Seeking is waited for separately, as it may become possible later than
        // the length is known.
        QTRY_VERIFY_WITH_TIMEOUT(near(playerOf(window).duration(), lessonMs), loadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(playerOf(window).isSeekable(), loadTimeout);
    }

    void pauseAt(PlayerWindow& window, qint64 position) {
        QMediaPlayer& player = playerOf(window);
        // Space toggles, so it is pressed only while the lesson plays. Paused, the position holds
        // still and can be compared after the seek.
        if (player.playbackState() == QMediaPlayer::PlayingState) QTest::keyClick(&window, Qt::Key_Space);
        QTRY_COMPARE(player.playbackState(), QMediaPlayer::PausedState);
        player.setPosition(position);
        QTRY_VERIFY(near(player.position(), position));
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Before the media framework first looks for sound devices.
        sound_ = std::make_unique<SoundServer>(folder_.path());
        QVERIFY(sound_->waitUntilListening());
        qputenv("PULSE_SERVER", sound_->address());
        // As the player's main() does, so that the sound runs through the same sink.
        QVERIFY(registerPitchKeepingSink());
        // Hooks the signal for the whole process, so bins that the media framework creates later
        // are seen without access to its pipeline.
        g_signal_add_emission_hook(g_signal_lookup("element-added", GST_TYPE_BIN), 0, watchAudioSinks,
                                   nullptr, nullptr);
        lessonPath_ = folder_.filePath(QStringLiteral("lesson.mp4"));
        demo::Lettering lettering;
        demo::video::writeLessonVideo(lessonPath_.toStdString(), {"有理数", "正数和负数", 1}, lettering);
        QFile broken(folder_.filePath(QStringLiteral("broken.mp4")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray("this is no video at all\n").repeated(200));
        broken.close();
        server_ = std::make_unique<LessonServer>(folder_.path());
    }

    void opensTheLessonAndShowsItsLength() {
        PlayerWindow window(freshResumeFile());
        openLesson(window, lessonPath_);
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel课件播放器"));
        // QImage compares formats as well as pixels, so both sides are brought to one format
        // first.
        QCOMPARE(window.windowIcon().pixmap(64).toImage().convertToFormat(QImage::Format_ARGB32),
                 art::image(u"player.png").convertToFormat(QImage::Format_ARGB32));
        QVERIFY(window.findChild<QLabel*>()->text().contains(QStringLiteral("第一课 正数和负数")));
        QCOMPARE(part<QSlider>(window, "seekBar").maximum(), playerOf(window).duration());
        QTRY_VERIFY(playerOf(window).position() > 300);
        QVERIFY(!part<QLabel>(window, "problem").isVisible());
    }

    void seeksWhereAsked() {
        PlayerWindow window(freshResumeFile());
        openLesson(window, server_->address(QStringLiteral("lesson.mp4")));
        QMediaPlayer& player = playerOf(window);
        pauseAt(window, 10000);

        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_VERIFY(near(player.position(), 15000));
        QTest::keyClick(&window, Qt::Key_Left);
        // The second press follows at once, perhaps before the first seek has landed. Both must
        // count: 15000 less twice 5000 is 5000, and stopping at 10000 would fail.
        QTest::keyClick(&window, Qt::Key_Left);
        QTRY_VERIFY(near(player.position(), 5000));

        QSlider& seekBar = part<QSlider>(window, "seekBar");
        // A click on the bar jumps to where it lands, as in every player.
        for (const double share : {0.75, 0.25}) {
            QTest::mouseClick(&seekBar, Qt::LeftButton, {},
                              QPoint(static_cast<int>(seekBar.width() * share), seekBar.height() / 2));
            const qint64 wanted = static_cast<qint64>(lessonMs * share);
            // A twentieth of the lesson is allowed on top of the seek tolerance, because a pixel
            // on the bar maps to a position only roughly.
            QTRY_VERIFY2(std::abs(player.position() - wanted) <= seekTolerance + lessonMs / 20,
                         qPrintable(QString::number(player.position())));
        }

        // Dragging the seek bar.
        seekBar.setSliderDown(true);
        // Between down and up the bar counts as held, as under a dragging mouse, and the place is
        // set without depending on how the handle is drawn.
        seekBar.setSliderPosition(18000);
        seekBar.setSliderDown(false);
        QTRY_VERIFY(near(player.position(), 18000));

        // Near the end, a skip stops at the end rather than past it.
        QTest::keyClick(&window, Qt::Key_Right);
        QTRY_VERIFY(player.position() >= lessonMs - seekTolerance);
    }

    void speedVolumeAndMuteChangeThePlayerAndAreRemembered() {
        const QString resumeFile = freshResumeFile();
        {
            PlayerWindow window(resumeFile);
            openLesson(window, lessonPath_);
            QMediaPlayer& player = playerOf(window);
            QSignalSpy rates(&player, &QMediaPlayer::playbackRateChanged);
            QComboBox& speed = part<QComboBox>(window, "speed");
            speed.setCurrentIndex(speed.findData(1.5));
            QCOMPARE(player.playbackRate(), 1.5);
            // One signal: the choice reaches the player once and is not echoed back from the
            // control.
            QCOMPARE(rates.size(), 1);
            QVERIFY(playsFasterThanTheClock(player, 1.25));

            const float before = player.audioOutput()->volume();
            QTest::keyClick(&window, Qt::Key_Down);
            QTest::keyClick(&window, Qt::Key_Down);
            QVERIFY(player.audioOutput()->volume() < before - 0.05f);
            for (QToolButton* button : window.findChildren<QToolButton*>())
                if (button->toolTip() == QStringLiteral("静音（M）")) button->click();
            QVERIFY(player.audioOutput()->isMuted());
        }
        // The first window is gone by now, so its settings come from the file. They hold for the
        // player and not for one lesson: the address opened here differs from the first.
        PlayerWindow again(resumeFile);
        // Over HTTP, as lessons come: there the stream can seek only after it has loaded.
        openLesson(again, server_->address(QStringLiteral("lesson.mp4")));
        QCOMPARE(playerOf(again).playbackRate(), 1.5);
        // Remembered speeds must reach the stream too, not only the player's setting.
        QVERIFY(playsFasterThanTheClock(playerOf(again), 1.25));
        QCOMPARE(part<QComboBox>(again, "speed").currentData().toDouble(), 1.5);
        // 0.7 is the volume the two presses of Down left in the first window.
        QVERIFY(std::abs(playerOf(again).audioOutput()->volume() - 0.7f) < 0.01f);
        QVERIFY(playerOf(again).audioOutput()->isMuted());
        // Up unmutes as well as raising the volume.
        QTest::keyClick(&again, Qt::Key_Up);
        QVERIFY(!playerOf(again).audioOutput()->isMuted());
    }

    void theSoundKeepsItsPitchAtAnySpeed() {
        PlayerWindow window(freshResumeFile());
        openLesson(window, server_->address(QStringLiteral("lesson.mp4")));
        QComboBox& speed = part<QComboBox>(window, "speed");
        speed.setCurrentIndex(speed.findData(2.0));
        // The speed is reached by stretching the sound in time; the device still plays it at its own rate.
        QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(deviceRate * stretchedRate, 2.0), loadTimeout);
        // Had the device been told to play faster instead, the product would also be 2.0 but so
        // would this rate, and the voice would sound an octave higher.
        QCOMPARE(deviceRate.load(), 1.0);
    }

    void aRestartedPlayerContinuesWhereTheLessonWasLeft() {
        const QString resumeFile = freshResumeFile();
        const QString address = server_->address(QStringLiteral("lesson.mp4"));
        {
            PlayerWindow window(resumeFile);
            openLesson(window, address);
            // The window is destroyed while paused at 12 seconds; the place must be in the file by
            // then.
            pauseAt(window, 12000);
        }
        {
            PlayerWindow window(resumeFile);
            openLesson(window, address);
            QTRY_VERIFY(near(playerOf(window).position(), 12000));
            QLabel& notice = part<QLabel>(window, "resumeNotice");
            QVERIFY(notice.isVisible());
            QCOMPARE(notice.text(), QStringLiteral("从 00:12 继续播放"));
            part<QPushButton>(window, "startOver").click();
            QTRY_VERIFY(playerOf(window).position() < seekTolerance);
            QVERIFY(!notice.isVisible());
        }
        // Started over and left near the start: nothing to continue from.
        PlayerWindow window(resumeFile);
        openLesson(window, address);
        QVERIFY(!part<QLabel>(window, "resumeNotice").isVisible());
    }

    void aLessonWatchedToItsEndStartsFromTheBeginning() {
        const QString resumeFile = freshResumeFile();
        {
            PlayerWindow window(resumeFile);
            openLesson(window, lessonPath_);
            // Starts 1.5 seconds before the end, so that the lesson runs out by itself without
            // being played in full.
            pauseAt(window, lessonMs - 1500);
            QTest::keyClick(&window, Qt::Key_Space);
            QTRY_COMPARE_WITH_TIMEOUT(playerOf(window).mediaStatus(), QMediaPlayer::EndOfMedia, loadTimeout);
        }
        PlayerWindow window(resumeFile);
        openLesson(window, lessonPath_);
        // Allows for what has played since the lesson was opened; a place kept near the end would
        // be well above it.
        QVERIFY(playerOf(window).position() < 5000);
        QVERIFY(!part<QLabel>(window, "resumeNotice").isVisible());
    }

    void aNewLessonReplacesTheOneThatPlays() {
        const QString resumeFile = freshResumeFile();
        PlayerWindow window(resumeFile);
        openLesson(window, lessonPath_);
        pauseAt(window, 9000);
        openLesson(window, server_->address(QStringLiteral("lesson.mp4")));
        // The checks run while the window is still open; the store below reads the file anew, so
        // the place at 9000 was saved on the change of lesson and not at closing.
        QCOMPARE(playerOf(window).source(), QUrl(server_->address(QStringLiteral("lesson.mp4"))));
        // The lesson that was replaced kept its place.
        QVERIFY(near(ResumeStore(resumeFile).positionOf(lessonPath_), 9000));
    }

    void showsTroubleWithARetry_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("cause");
        QTest::newRow("unreachable") << QStringLiteral("http://127.0.0.1:9/lesson.mp4")
                                     << QStringLiteral("无法连接到课件地址");
        QTest::newRow("not found") << QStringLiteral("missing.mp4") << QStringLiteral("找不到这节课的课件");
        QTest::newRow("no such file")
            << QStringLiteral("/no/such/lesson.mp4") << QStringLiteral("找不到这节课的课件");
        QTest::newRow("not a video") << QStringLiteral("broken.mp4")
                                     << QStringLiteral("这节课的课件格式无法解码");
    }
    void showsTroubleWithARetry() {
        QFETCH(QString, address);
        QFETCH(QString, cause);
        // A name without a slash is completed with the test server's address, so missing.mp4 and
        // broken.mp4 become web lessons; the other rows are used as they stand.
        if (!address.contains(u'/')) address = server_->address(address);
        PlayerWindow window(freshResumeFile());
        window.show();
        window.play({address, QStringLiteral("坏的课")}, senderOf(address));
        QLabel& problem = part<QLabel>(window, "problem");
        QPushButton& retry = part<QPushButton>(window, "retry");
        // The message may appear before its cause is known, so the text is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(problem.isVisible(), loadTimeout);
        QTRY_VERIFY2_WITH_TIMEOUT(problem.text().startsWith(cause), qPrintable(problem.text()), loadTimeout);
        QVERIFY(retry.isVisible());

        // Retry loads the address again and, when it fails again, says so again.
        retry.click();
        // Checked without waiting: the click itself clears the old message, so the one waited for
        // next is new.
        QVERIFY(!problem.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(problem.isVisible(), loadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(problem.text().startsWith(cause), loadTimeout);
    }

    void aFailureMidwayKeepsThePlaceAndTheRetryContinuesThere_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("cutAt"); // the share of the file that arrives; 0 for a dropped connection
        // This row has to come first: each row calls mendNetwork() on the shared server, and
        // nothing breaks the network again.
        QTest::newRow("connection dropped") << QStringLiteral("dropped.mp4") << 0.0;
        QTest::newRow("file cut in half") << QStringLiteral("half.mp4") << 0.5;
        QTest::newRow("file cut near its start") << QStringLiteral("start.mp4") << 0.03;
    }
    void aFailureMidwayKeepsThePlaceAndTheRetryContinuesThere() {
        QFETCH(QString, name);
        QFETCH(double, cutAt);
        QFile lesson(lessonPath_);
        QVERIFY(lesson.open(QIODevice::ReadOnly));
        const QByteArray whole = lesson.readAll();
        QFile cut(folder_.filePath(name));
        // dropped.mp4 is left out of the folder, so that LessonServer's handler answers for it.
        // The other two are written there cut short: half of the file, or its first 3 %.
        if (cutAt > 0) {
            QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
            cut.write(whole.left(static_cast<qsizetype>(whole.size() * cutAt)));
            cut.close();
        }
        const QString resumeFile = freshResumeFile();
        const QString address = server_->address(name);
        // A place kept from an earlier evening, which a failure before it is reached must not lose.
        const qint64 earlier = 6000;
        {
            ResumeStore store(resumeFile);
            store.remember(address, earlier);
            QVERIFY(store.save());
        }
        PlayerWindow window(resumeFile);
        window.show();
        window.play({address, QStringLiteral("断了的课")}, PlayerWindow::From::Client);
        QLabel& problem = part<QLabel>(window, "problem");
        QTRY_VERIFY_WITH_TIMEOUT(problem.isVisible(), loadTimeout * 2);
        QTRY_VERIFY2_WITH_TIMEOUT(problem.text().contains(QStringLiteral("重试")), qPrintable(problem.text()),
                                  loadTimeout);
        QVERIFY(part<QPushButton>(window, "retry").isVisible());
        // For the cut shares 0.0 and 0.03 the earlier 6000 must still be kept; for 0.5 the place
        // must lie between a quarter and three quarters of the lesson.
        const qint64 kept = ResumeStore(resumeFile).positionOf(address);
        // The failure comes about half-way through, or before the lesson shows anything.
        QVERIFY2(cutAt < 0.1 ? kept == earlier : kept > lessonMs / 4 && kept < lessonMs * 3 / 4,
                 qPrintable(QString::number(kept)));

        server_->mendNetwork();
        // The file is made whole under the same name, so the retry asks for the address that
        // failed.
        if (cutAt > 0) {
            QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
            cut.write(whole);
            cut.close();
        }
        part<QPushButton>(window, "retry").click();
        QTRY_VERIFY_WITH_TIMEOUT(near(playerOf(window).duration(), lessonMs), loadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(near(playerOf(window).position(), kept), loadTimeout);
        QVERIFY(part<QLabel>(window, "resumeNotice").isVisible());
        QVERIFY(!problem.isVisible());
    }

    void opensOnlyWebAddressesAndFilesTheLearnerNamed_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<PlayerWindow::From>("from");
        QTest::newRow("streaming protocol")
            << QStringLiteral("rtsp://127.0.0.1:9/lesson") << PlayerWindow::From::Client;
        QTest::newRow("file protocol from the client")
            << QStringLiteral("file://%1") << PlayerWindow::From::Client;
        QTest::newRow("file from the client") << QStringLiteral("%1") << PlayerWindow::From::Client;
        QTest::newRow("other protocol on the command line")
            << QStringLiteral("ftp://127.0.0.1:9/lesson.mp4") << PlayerWindow::From::CommandLine;
        QTest::newRow("web address without a host")
            << QStringLiteral("http:lesson.mp4") << PlayerWindow::From::Client;
    }
    void opensOnlyWebAddressesAndFilesTheLearnerNamed() {
        QFETCH(QString, address);
        QFETCH(PlayerWindow::From, from);
        // Puts in the path of a lesson that exists and could be played, so a refusal is due to the
        // sender or the protocol and not to a missing file.
        if (address.contains(QStringLiteral("%1"))) address = address.arg(lessonPath_);
        PlayerWindow window(freshResumeFile());
        window.show();
        window.play({address, QStringLiteral("外来的课")}, from);
        QLabel& problem = part<QLabel>(window, "problem");
        // No waiting: play() refuses the address before it returns. There is nothing to try again,
        // so the retry button stays hidden, and the player is given no source.
        QVERIFY(problem.isVisible());
        QCOMPARE(problem.text(), QStringLiteral("没有播放地址。"));
        QVERIFY(!part<QPushButton>(window, "retry").isVisible());
        QVERIFY(playerOf(window).source().isEmpty());
    }

    void theTroubleCheckDecidesFromTheHeadAlone_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<TroubleCheck::Cause>("cause");
        // The peer answers with success and a video type, so the address is not at fault and the
        // lesson itself is blamed, without waiting for the body to end.
        QTest::newRow("a stream that never ends")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\n\r\n")
            << TroubleCheck::Cause::Undecodable;
        QTest::newRow("a missing lesson with an endless page")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n")
            << TroubleCheck::Cause::Missing;
        QTest::newRow("no answer at all") << QByteArray() << TroubleCheck::Cause::Unreachable;
    }
    void theTroubleCheckDecidesFromTheHeadAlone() {
        QFETCH(QByteArray, head);
        QFETCH(TroubleCheck::Cause, cause);
        EndlessPeer peer(head);
        TroubleCheck check(nullptr, std::chrono::seconds(2));
        QSignalSpy found(&check, &TroubleCheck::found);
        check.check(peer.address());
        // The silent peer is given up after the 2 seconds set above; 5 leave room for that.
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 5000);
        QCOMPARE(found.at(0).at(0).value<TroubleCheck::Cause>(), cause);
    }

    void aRetryPlaysOnceTheLessonIsThere() {
        const QString name = QStringLiteral("late.mp4");
        PlayerWindow window(freshResumeFile());
        window.show();
        window.play({server_->address(name), QStringLiteral("迟到的课")}, PlayerWindow::From::Client);
        QTRY_VERIFY_WITH_TIMEOUT(part<QLabel>(window, "problem").isVisible(), loadTimeout);
        QVERIFY(QFile::copy(lessonPath_, folder_.filePath(name)));
        part<QPushButton>(window, "retry").click();
        QTRY_VERIFY_WITH_TIMEOUT(near(playerOf(window).duration(), lessonMs), loadTimeout);
        QVERIFY(!part<QLabel>(window, "problem").isVisible());
    }

    void showsBufferingWhileTheStreamIsHeld() {
        PlayerWindow window(freshResumeFile());
        window.show();
        window.play({server_->address(QStringLiteral("held.mp4")), QStringLiteral("慢的课")},
                    PlayerWindow::From::Client);
        QLabel& buffering = part<QLabel>(window, "buffering");
        // The handler waits at the gate, so no byte of the lesson can have come yet.
        QTRY_VERIFY(buffering.isVisible());
        QVERIFY(buffering.text().startsWith(QStringLiteral("正在缓冲")));
        server_->gate().open();
        QTRY_VERIFY_WITH_TIMEOUT(near(playerOf(window).duration(), lessonMs), loadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!buffering.isVisible(), loadTimeout);
    }

    void fullScreenByKeyButtonAndDoubleClick() {
        PlayerWindow window(freshResumeFile());
        openLesson(window, lessonPath_);
        QTest::keyClick(&window, Qt::Key_F);
        // The window system changes the state in its own time, so each change is waited for before
        // the next key.
        QTRY_VERIFY(window.isFullScreen());
        QTest::keyClick(&window, Qt::Key_F);
        QTRY_VERIFY(!window.isFullScreen());
        QTest::keyClick(&window, Qt::Key_F);
        QTRY_VERIFY(window.isFullScreen());
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!window.isFullScreen());

        QToolButton* button = nullptr;
        for (QToolButton* each : window.findChildren<QToolButton*>())
            if (each->toolTip().startsWith(QStringLiteral("全屏"))) button = each;
        QVERIFY(button);
        button->click();
        QTRY_VERIFY(window.isFullScreen());
        button->click();
        QTRY_VERIFY(!window.isFullScreen());

        // Sent to the video widget and not to the window: that is where a learner's double click
        // on the picture lands.
        QWidget* picture = window.findChild<QVideoWidget*>();
        QTest::mouseDClick(picture, Qt::LeftButton);
        QTRY_VERIFY(window.isFullScreen());
        QTest::mouseDClick(picture, Qt::LeftButton);
        QTRY_VERIFY(!window.isFullScreen());
    }

    void inFullScreenTheControlsAndPointerGiveWayToThePictureUntilTheMouseMoves() {
        PlayerWindow window(freshResumeFile());
        openLesson(window, lessonPath_);
        auto* controls = window.findChild<ControlBar*>();
        QTest::keyClick(&window, Qt::Key_F);
        QTRY_VERIFY(window.isFullScreen());
        QVERIFY(controls->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!controls->isVisible(), 6000);
        QCOMPARE(window.cursor().shape(), Qt::BlankCursor);
        // Sent through the native window, so the move is delivered to whatever widget lies under
        // the point, a third of the way down.
        QTest::mouseMove(window.windowHandle(), QPoint(window.width() / 2, window.height() / 3));
        QTRY_VERIFY(controls->isVisible());
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!window.isFullScreen());
        // Out of full screen they stay.
        QTest::qWait(3500);
        // A fixed wait and not a poll, as a poll for visible controls would succeed at once and
        // prove nothing.
        QVERIFY(controls->isVisible());
    }

    void mTogglesTheSound() {
        PlayerWindow window(freshResumeFile());
        openLesson(window, lessonPath_);
        QAudioOutput& sound = *playerOf(window).audioOutput();
        QVERIFY(!sound.isMuted());
        QTest::keyClick(&window, Qt::Key_M);
        QVERIFY(sound.isMuted());
        QTest::keyClick(&window, Qt::Key_M);
        QVERIFY(!sound.isMuted());
    }

    // The window is a frame a reader names by its title, and its own buttons are named and take the focus.
    void readersMeetAFrameAndNamedButtons_data() {
        QTest::addColumn<QString>("control"); // empty for the window itself
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("window") << QString() << QAccessible::Window << QStringLiteral("Quorvel课件播放器");
        QTest::newRow("从头播放") << QStringLiteral("startOver") << QAccessible::Button
                                  << QStringLiteral("从头播放");
        QTest::newRow("重试") << QStringLiteral("retry") << QAccessible::Button << QStringLiteral("重试");
    }
    void readersMeetAFrameAndNamedButtons() {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        PlayerWindow window(freshResumeFile());
        window.show();
        QWidget* told = control.isEmpty() ? &window : window.findChild<QWidget*>(control);
        QVERIFY(told);
        QAccessibleInterface* view = guitest::readerView(told);
        QVERIFY(view);
        QCOMPARE(view->role(), role);
        QCOMPARE(view->text(QAccessible::Name), name);
        if (told != &window) QVERIFY(told->focusPolicy() & Qt::TabFocus);
    }

    // Reached by Tab, each of the window's buttons works by Space and by Enter, and neither key reaches the
    // window's own (Space would pause the lesson).
    void theWindowsButtonsWorkByKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::Key>("key");
        for (const auto& [button, label] : {std::pair{QStringLiteral("startOver"), "从头播放"},
                                            std::pair{QStringLiteral("retry"), "重试"}}) {
            QTest::addRow("%s by Space", label) << button << Qt::Key_Space;
            QTest::addRow("%s by Enter", label) << button << Qt::Key_Return;
        }
    }
    void theWindowsButtonsWorkByKeys() {
        QFETCH(QString, button);
        QFETCH(Qt::Key, key);
        const QString resumeFile = freshResumeFile();
        const bool startOver = button == QStringLiteral("startOver");
        // Each button needs its own circumstances: startOver appears when a lesson continues at a
        // kept place, retry when an address cannot be reached.
        const QString address = startOver ? server_->address(QStringLiteral("lesson.mp4"))
                                          : QStringLiteral("http://127.0.0.1:9/x.mp4");
        {
            ResumeStore store(resumeFile);
            store.remember(address, 12000);
            QVERIFY(store.save());
        }
        PlayerWindow window(resumeFile);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.play({address, QStringLiteral("按键的课")}, PlayerWindow::From::Client);
        auto& pressed = part<QPushButton>(window, qPrintable(button));
        QTRY_VERIFY_WITH_TIMEOUT(pressed.isVisible(), loadTimeout);
        QMediaPlayer& player = playerOf(window);
        // The lesson must first have reached the kept 12000, or the fall below 1000 checked later
        // could be just the start of loading.
        if (startOver) QTRY_VERIFY_WITH_TIMEOUT(near(player.position(), 12000), loadTimeout);
        QVERIFY(tabTo(window, pressed));
        QSignalSpy clicks(&pressed, &QPushButton::clicked);
        press(window, key);
        QCOMPARE(clicks.size(), 1);
        if (startOver) {
            QTRY_VERIFY(player.position() < seekTolerance);
            // Had Space gone on to the window, the lesson would be paused now.
            QCOMPARE(player.playbackState(), QMediaPlayer::PlayingState);
        } else {
            QVERIFY(!part<QLabel>(window, "problem").isVisible());
        }
    }

    void keepsOnlyPlacesALessonCanHave_data() {
        QTest::addColumn<QByteArray>("position");
        QTest::addColumn<qint64>("kept");
        QTest::newRow("a place") << QByteArray("12000") << qint64{12000};
        // 1e300 does not fit into a qint64, while 1e15 does but would be a place some 31,700 years
        // into the lesson. Both are read as 0, the same as for a lesson with no kept place.
        QTest::newRow("beyond any integer") << QByteArray("1e300") << qint64{0};
        QTest::newRow("beyond any lesson") << QByteArray("1e15") << qint64{0};
        QTest::newRow("before the start") << QByteArray("-4000") << qint64{0};
        QTest::newRow("not a number") << QByteArray("\"later\"") << qint64{0};
    }
    void keepsOnlyPlacesALessonCanHave() {
        QFETCH(QByteArray, position);
        QFETCH(qint64, kept);
        const QString path = freshResumeFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"lessons\": [{\"address\": \"http://x/1.mp4\", \"position\": " + position + "}]}");
        file.close();
        QCOMPARE(ResumeStore(path).positionOf(QStringLiteral("http://x/1.mp4")), kept);
    }

    void aResumeFileTooLargeToBeOneIsNotRead() {
        const QString path = freshResumeFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray lesson = "{\"address\": \"http://x/1.mp4\", \"position\": 12000},";
        // As many copies as fit into 5 MiB and one more without its comma: the file is correct
        // JSON just above that size and does hold the place 12000. The 0 read below is therefore
        // due to the size alone.
        file.write("{\"lessons\": [" + lesson.repeated(5 * 1024 * 1024 / lesson.size()) + lesson.chopped(1) +
                   "]}");
        file.close();
        QCOMPARE(ResumeStore(path).positionOf(QStringLiteral("http://x/1.mp4")), 0);
        QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
    }

    void keepsTheMostRecentLessonsAndSetsADamagedFileAside() {
        const QString path = freshResumeFile();
        {
            ResumeStore store(path);
            // Numbers 0 to maxLessons + 4 are stored, five more than fit, so the first five, 0 to
            // 4, must be dropped. Lesson 5 is the oldest one kept, with 1000 + 5 = 1005.
            for (qsizetype i = 0; i < ResumeStore::maxLessons + 5; ++i)
                store.remember(QStringLiteral("http://x/%1.mp4").arg(i), 1000 + i);
            QVERIFY(store.save());
        }
        ResumeStore reread(path);
        QCOMPARE(reread.positionOf(QStringLiteral("http://x/4.mp4")), 0);
        QCOMPARE(reread.positionOf(QStringLiteral("http://x/5.mp4")), 1005);
        QCOMPARE(reread.positionOf(QStringLiteral("http://x/%1.mp4").arg(ResumeStore::maxLessons + 4)),
                 1000 + ResumeStore::maxLessons + 4);

        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Cut off in the middle of the list, so it cannot be parsed. The window must still open
        // and play, with the bad file kept under the .damaged name.
        damaged.write("{\"lessons\": [");
        damaged.close();
        PlayerWindow window(path);
        openLesson(window, lessonPath_);
        QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
    }
};

QTEST_MAIN(PlayerWindowTest)
#include "PlayerWindowTest.moc"
