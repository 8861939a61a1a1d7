// The client's hand-off against the real demo service and the real player: the learner's lesson reaches the
// player, which plays it (its kept place moves on).
#include "ServiceProcess.h"
#include "app/WindowRequestFeedback.h"
#include "catalog/PlayerHandOff.h"
#include "core/GbkText.h"
#include "platform/Desktop.h"
#include "service/Config.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Starts the player as a child of the test, so that the test can end it.
struct OwnedStart : platform::Desktop {
    QProcess player;
    bool startProgram(const std::filesystem::path& path, const std::vector<std::string>& arguments) override {
        QStringList texts;
        for (const std::string& argument : arguments)
            texts << QString::fromStdString(argument);
        player.start(QString::fromStdString(path.string()), texts);
        return player.waitForStarted();
    }
};

// Where the player keeps the lesson at `address`, in milliseconds; 0 while it keeps none.
qint64 keptPosition(const QString& address) {
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/qvlPlay/resume.json"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QJsonValue& lesson :
         QJsonDocument::fromJson(file.readAll())[QStringLiteral("lessons")].toArray())
        if (lesson[QStringLiteral("address")].toString() == address)
            return static_cast<qint64>(lesson[QStringLiteral("position")].toDouble());
    return 0;
}

} // namespace

class ClientToPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void theHandedLessonPlays() {
        widgets::recordMessageBoxes();
        ServiceProcess service;
        QVERIFY(!service.address().empty());
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service.address()));
        WindowRequestFeedback requestFeedback;
        TcIntf intf{requestFeedback};
        auto login = intf.HttpPost(config::endpoint("login"), {"version", "user", "passwd"},
                                   {"1.0.0.2", "demo1", "demo1pw"}, QStringLiteral("NO"));
        intf.Key = login->FieldByName("k").AsString();
        QVERIFY(!intf.Key.empty());

        OwnedStart desktop;
        platform::setDesktop(&desktop);
        PlayerHandOff handOff(intf, [](const std::string&, const std::string&) { return QVL_PLAYER_PATH; });
        handOff.setProgramList([] { return std::vector<std::string>{}; });
        const std::string address = handOff.RequestPlayUrl("L1002");
        QVERIFY(address.find("/media/lessons/") != std::string::npos);
        handOff.SendToPlayer(address + "|" + gbk::fromUtf8("正数和负数"));
        QCOMPARE(desktop.player.state(), QProcess::Running);

        // The player keeps a place only once it is past the first seconds, and then every few seconds.
        const QString lesson = QString::fromStdString(address);
        QTRY_VERIFY_WITH_TIMEOUT(keptPosition(lesson) > 0, 60000);
        const qint64 first = keptPosition(lesson);
        QTRY_VERIFY_WITH_TIMEOUT(keptPosition(lesson) > first, 30000);

        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
        desktop.player.kill();
        desktop.player.waitForFinished();
        platform::setDesktop(nullptr);
    }
};

QTEST_MAIN(ClientToPlayerTest)
#include "ClientToPlayerTest.moc"
