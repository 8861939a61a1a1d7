/*
 * Checks how PlayerHandOff asks the service for a lesson's play address and how it passes a play
 * text on to a player program. HTTP requests go to a FakeService, while settings, running programs
 * and program starts are held by members of the test class. A test fills those members, calls the
 * hand-off, and then looks at what was started, shown or received. init() empties the shared
 * records and builds a new hand-off before each test, so no result carries over.
 */
#include "FakeService.h"
#include "GuiTestKit.h"
#include "Packets.h"
#include "app/WindowRequestFeedback.h"
#include "catalog/PlayerHandOff.h"
#include "platform/Desktop.h"
#include "platform/WindowChannel.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <mutex>

using namespace testsupport;

namespace {

const QString kPlayerTitle = QStringLiteral("Quorvel课件播放器");
const QString kMissing = QStringLiteral("对不起，没有找到Quorvel播放器，请运行一次Quorvel播放器。");

// A player window on a thread of its own: the client waits on the channel until the record is handled.
class PlayerWindowThread {
public:
    // The receiver and the loop are locals of the thread's function, so they live and die on that
    // thread. The constructor returns only after ready_ is set, which comes after loop_ is
    // assigned: the destructor can therefore rely on loop_.
    PlayerWindowThread() {
        thread_.reset(QThread::create([this] {
            platform::CopyDataReceiver receiver(kPlayerTitle.toStdString(),
                                                [this](const platform::CopyDataRecord& record) {
                                                    std::lock_guard lock(mutex_);
                                                    records_.push_back(record);
                                                });
            QEventLoop loop;
            loop_ = &loop;
            ready_.store(true);
            loop.exec();
        }));
        thread_->start();
        while (!ready_.load())
            QThread::msleep(1);
    }
    ~PlayerWindowThread() {
        // Queued rather than called directly: a quit that comes before exec() has begun is lost,
        // while a posted call waits until the loop runs.
        QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
        // The thread's lambda uses mutex_ and records_, which are destroyed before thread_, so it
        // has to end here.
        thread_->wait();
    }
    std::vector<platform::CopyDataRecord> records() {
        std::lock_guard lock(mutex_);
        return records_;
    }

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> ready_{false};
    QEventLoop* loop_ = nullptr;
    std::mutex mutex_;
    std::vector<platform::CopyDataRecord> records_;
};

} // namespace

class PlayerHandOffTest : public QObject {
    Q_OBJECT

    FakeService service;
    WindowRequestFeedback requestFeedback;
    TcIntf intf{requestFeedback};
    guitest::RecordingDesktop desktop;
    QTemporaryDir folder;
    std::map<std::string, std::string> settings;
    int settingReads = 0;
    std::vector<std::string> programs;
    std::unique_ptr<PlayerHandOff> handOff;

    QString makePlayerFile(const QString& name) {
        QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private slots:
    void initTestCase() {
        widgets::recordMessageBoxes();
        platform::setDesktop(&desktop);
        // intf is a member and exists before this runs, so the address has to be read no earlier
        // than at the first request.
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service.baseUrl()));
    }

    void init() {
        settings.clear();
        settingReads = 0;
        programs.clear();
        desktop.started.clear();
        service.clearRequests();
        widgets::takeRecordedMessageBoxes();
        // Both callbacks look at the members when called, so a test may change settings and
        // programs after init(). A key missing from settings yields the fallback the hand-off
        // itself supplies.
        handOff = std::make_unique<PlayerHandOff>(
            intf, [this](const std::string& key, const std::string& fallback) {
                ++settingReads;
                auto found = settings.find(key);
                return found == settings.end() ? fallback : found->second;
            });
        handOff->setProgramList([this] { return programs; });
    }

    void requestsThePlayAddressOfTheFirstRow() {
        intf.Key = "KEY9";
        service.route("/v1/detail", ScriptedAnswer::ok(makePacket(
                                        {"purl"}, {{"http://media/1.wav"}, {"http://media/2.wav"}})));
        QCOMPARE(handOff->RequestPlayUrl("L1001"), std::string("http://media/1.wav"));
        auto sent = service.requestsTo("/v1/detail");
        QCOMPARE(sent.size(), 1u);
        QCOMPARE(sent[0].body, std::string("k=KEY9&purl=L1001"));

        service.route("/v1/detail", ScriptedAnswer::ok(makePacket({"other"}, {{"x"}})));
        QCOMPARE(handOff->RequestPlayUrl("L1001"), std::string());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void anEmptyPlayTextDoesNothing() {
        handOff->SendToPlayer("");
        // No setting was read: the empty text is turned away before the player is looked for.
        QCOMPARE(settingReads, 0);
        QVERIFY(desktop.started.empty());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void aMissingPlayerIsReported() {
        settings["qlvPlayFile"] = "/nowhere/qvlPlay";
        handOff->SendToPlayer("http://media/1.wav|title");
        auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(shown[0].text, kMissing);
        QVERIFY(widgets::MessageIcon::Warning == shown[0].icon);
        QVERIFY(desktop.started.empty());
    }

    void startsANewPlayerWithThePlayTextAsOneArgument() {
        const QString player = makePlayerFile("my player");
        settings["qlvPlayFile"] = player.toStdString();
        // The play text comes as GBK bytes and has to reach the program as Unicode. The blanks in
        // the title and in the player's path, and the leading dash, must not split or alter the
        // one argument.
        const std::string playText = "http://media/1.wav|" + gbkOf("-第一课 指针与数组");
        handOff->SendToPlayer(playText);
        QCOMPARE(desktop.started.size(), 1u);
        QCOMPARE(desktop.started[0].program, player);
        QCOMPARE(desktop.started[0].arguments,
                 QStringList{QStringLiteral("http://media/1.wav|-第一课 指针与数组")});
    }

    void aRelativeSettingIsTakenAgainstTheCurrentFolder() {
        makePlayerFile("qvlPlay");
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        handOff->SendToPlayer("a|b");
        // The current folder belongs to the whole process, and a failed QCOMPARE returns at once,
        // so it is put back before the checks.
        QDir::setCurrent(before);
        QCOMPARE(desktop.started.size(), 1u);
        QCOMPARE(desktop.started[0].program, folder.filePath("qvlPlay"));
    }

    void aRunningPlayerGetsTheTextOverItsWindowChannel() {
        settings["qlvPlayFile"] = makePlayerFile("qvlPlay").toStdString();
        // Folder and letter case both differ from the configured path, and the program still
        // counts as the running player.
        programs = {"/usr/lib/other", "/opt/Course/QVLPLAY"};
        PlayerWindowThread window;
        const std::string address = "http://127.0.0.1:8080/l/01.wav";
        QCOMPARE(address.size(), 30u);
        handOff->SendToPlayer(address + "|" + gbkOf("课件播放"));
        auto records = window.records();
        QCOMPARE(records.size(), 1u);
        // 30 bytes of address, 1 for the bar, 8 for four GBK characters of two bytes each and 1
        // closing zero byte make 40.
        QCOMPARE(records[0].data.size(), 40u);
        QCOMPARE(QByteArray::fromStdString(records[0].data),
                 QByteArray::fromStdString(address + "|" + gbkOf("课件播放")) + '\0');
        QVERIFY(desktop.started.empty());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void aRunningPlayerWithoutItsWindowLosesTheText() {
        settings["qlvPlayFile"] = makePlayerFile("qvlPlay").toStdString();
        // Listed as running, but no window with the player's title exists: the failure is
        // reported, and no second player is started in its place.
        programs = {"/opt/course/qvlPlay"};
        handOff->SendToPlayer("a|b");
        auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown[0].text, QStringLiteral("Quorvel课件播放器找开失败。"));
        QCOMPARE(shown[0].caption, QStringLiteral("Quorvel云客户端"));
        QVERIFY(desktop.started.empty());
    }
};

QTEST_MAIN(PlayerHandOffTest)
#include "HandOffToPlayerTest.moc"
