// The learner leaves while a request is out: by the login window's close or cancel, by the window manager, or
// by "退出" from the tray. The program ends without waiting for the answer, shows nothing, asks nothing more,
// and an answer that comes late signs nobody in.
#include "ClientWindows.h"
#include "FakeService.h"
#include "Gate.h"
#include "GuiTestKit.h"
#include "MainWindowFixture.h"
#include "Packets.h"
#include "app/QvlApplication.h"
#include "app/SettingsFile.h"
#include "app/WindowRequestFeedback.h"
#include "app/cMainUnit.h"
#include "catalog/cCatalogUnit.h"
#include "platform/Paths.h"
#include "service/Config.h"
#include "service/PathQString.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <memory>

using namespace testsupport;

namespace {

guitest::ClientArguments clientArguments("leaving_tests");
guitest::RecordingDesktop recordingDesktop;

std::string signedIn() {
    return makePacket({"status", "name", "k"}, {{"0", "张三", "KEY1"}});
}

std::vector<std::string> pathsAsked(const FakeService& service) {
    std::vector<std::string> paths;
    for (const auto& request : service.requests())
        paths.push_back(request.target);
    return paths;
}

// Leaves the login window by a button of its own, by the window manager, or by "退出" of the tray menu.
void leave(TcLoginForm& login, const QString& how) {
    if (how == QLatin1String("window"))
        login.windowHandle()->close();
    else if (how == QLatin1String("ItemExit"))
        guitest::named<QAction>(guitest::mainWindow(), "ItemExit")->trigger();
    else
        QTest::mouseClick(login.findChild<QToolButton*>(how), Qt::LeftButton);
}

} // namespace

class LeavingMidRequestTest : public QObject, guitest::MainWindowFixture {
    Q_OBJECT

private slots:
    void init() { makeClient({"/v1/room", "/v1/free", "/v1/search"}, clientArguments); }

    void cleanup() { stopClient(); }

    void leavingTheSignInWhileItIsOutEndsTheProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << QStringLiteral("ButtonClose");
        QTest::newRow("cancel button") << QStringLiteral("SpeedButton2");
        QTest::newRow("window manager") << QStringLiteral("window");
        QTest::newRow("exit from the tray menu") << QStringLiteral("ItemExit");
    }

    void leavingTheSignInWhileItIsOutEndsTheProgram() {
        QFETCH(QString, how);
        // The client abandons the held answer, so the service may reach the gate after the test has ended:
        // the gate is shared with the handler, and opens as the test ends, whichever way it ends.
        const auto held = std::make_shared<Gate>();
        const auto release = qScopeGuard([held] { held->open(); });
        TcLoginForm* login = nullptr;
        service->route("/v1/login", [&, held](const RecordedRequest&) {
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    leave(*login, how);
                    held->open();
                },
                Qt::QueuedConnection);
            held->pass();
            return ScriptedAnswer::ok(signedIn());
        });

        startClient([&](TcLoginForm& window) {
            login = &window;
            guitest::named<QLineEdit>(window, "eUser")->setText(QStringLiteral("alice"));
            guitest::named<QLineEdit>(window, "ePasswd")->setText(QStringLiteral("pw1"));
            QTest::mouseClick(guitest::named<QToolButton>(window, "ButtonOk"), Qt::LeftButton);
        });

        QVERIFY(mainForm->Terminated());
        QVERIFY(intf->Status.empty());
        QVERIFY(!guitest::catalogWindow());
        QVERIFY(!guitest::named<QFrame>(mainForm, "PanelDock")->isVisibleTo(mainForm.get()));
        QCOMPARE(pathsAsked(*service), std::vector<std::string>{"/v1/login"});
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void exitFromTheTrayMenuMidRequestEndsTheProgram_data() {
        QTest::addColumn<bool>("secondWaiting");
        QTest::newRow("a request out") << false;
        QTest::newRow("and another waiting its turn") << true;
    }

    // Runs as the program does after the sign-in: inside the application's event loop, which "退出" ends.
    void exitFromTheTrayMenuMidRequestEndsTheProgram() {
        QFETCH(bool, secondWaiting);
        service->route("/v1/login", ScriptedAnswer::ok(signedIn()));
        startClient([](TcLoginForm& login) {
            guitest::named<QLineEdit>(login, "eUser")->setText(QStringLiteral("alice"));
            guitest::named<QLineEdit>(login, "ePasswd")->setText(QStringLiteral("pw1"));
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonOk"), Qt::LeftButton);
        });
        QVERIFY(guitest::catalogWindow());
        mainForm->CurrentRoomId = "r1";

        // The client abandons the held answer, so the service may reach the gate after the test has ended:
        // the gate is shared with the handler, and opens as the test ends, whichever way it ends.
        const auto held = std::make_shared<Gate>();
        const auto release = qScopeGuard([held] { held->open(); });
        service->route("/v1/search", [&, held](const RecordedRequest&) {
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    if (!secondWaiting) {
                        guitest::named<QAction>(mainForm, "ItemExit")->trigger();
                        return;
                    }
                    // Chosen while the second request waits for the held one.
                    QTimer::singleShot(0, guitest::named<QAction>(mainForm, "ItemExit"), &QAction::trigger);
                    intf->HttpPost(config::endpoint("room"), {"k"}, {intf->Key}, QStringLiteral("NO"));
                },
                Qt::QueuedConnection);
            held->pass();
            return ScriptedAnswer::ok(makePacket({"id", "purl", "name"}, {{"1", "p", "勾股定理"}}));
        });
        QTimer::singleShot(0, mainForm.get(), [&] {
            guitest::named<QLineEdit>(mainForm, "eSearch")->setText(QStringLiteral("勾股"));
            QTest::mouseClick(guitest::named<QToolButton>(mainForm, "ButtonSearch"), Qt::LeftButton);
        });

        // Returns while the answer is still held: the transfer was abandoned, not waited for.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(mainForm->Terminated());
        QCOMPARE(pathsAsked(*service), (std::vector<std::string>{"/v1/login", "/v1/room", "/v1/search"}));
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }
};

int main(int argc, char** argv) {
    QvlApplication app(clientArguments.argc(), clientArguments.argv());
    // As in the program: only the learner's leaving ends the application's event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    widgets::recordMessageBoxes();
    platform::setDesktop(&recordingDesktop);
    LeavingMidRequestTest test;
    const int failures = QTest::qExec(&test, argc, argv);
    platform::setDesktop(nullptr);
    return failures == 0 ? 0 : 1;
}

#include "LeavingMidRequestTest.moc"
