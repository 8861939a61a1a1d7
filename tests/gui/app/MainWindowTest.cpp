/*
 * Drives the client's login and main windows with Qt Test against scripted service answers,
 * covering sign-in, stored settings, the tray icon, autostart, the menu and the layout. Each test
 * hands startClient a callback that works the login form while the sign-in is running, and
 * inspects mainForm once startClient has returned. Those callbacks only note what they saw in
 * local variables, and the verdicts follow afterwards. Service answers, tray probe, arguments and
 * settings must be in place before startClient, because the sign-in takes place inside it. init
 * and cleanup put back the process-wide state that tests change, such as the tray probe and
 * XDG_CONFIG_HOME.
 */
#include "ClientWindows.h"
#include "FakeService.h"
#include "GuiTestKit.h"
#include "MainWindowFixture.h"
#include "Packets.h"
#include "account/cUserBasicUnit.h"
#include "app/SettingsFile.h"
#include "app/WindowRequestFeedback.h"
#include "app/cMainUnit.h"
#include "catalog/cCatalogUnit.h"
#include "platform/Autostart.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/TrayHost.h"
#include "service/PathQString.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include "platform/Autostart.h"
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <QTest>
#include <QToolButton>

using namespace testsupport;

// Lets the enum travel through QTest::addColumn and QFETCH, which carry the values of a data row
// by their meta-type; the tray icon table has such a column.
Q_DECLARE_METATYPE(platform::TrayHost)

extern guitest::ClientArguments clientArguments;
// Process-wide record of the pages the client asked the desktop to open. It outlives a single
// test, so init empties it.
extern guitest::RecordingDesktop recordingDesktop;

namespace {

// Expected as the title of the main window and of the user window, and as the caption of the error
// box for a refused settings write.
const QString kTitle = QStringLiteral("Quorvel云客户端");

// Asks for the file name anew at each call instead of caching it, since one test points
// XDG_CONFIG_HOME elsewhere while it runs.
std::string settingsPath() {
    return QFile::encodeName(settings::fileName()).toStdString();
}

// Reads the raw text in the file, past the decoding that ReadSetting does: after a sign-in with
// pw1, this yields a text starting with "qvlp2:" for cPasswd while ReadSetting yields "pw1". A key
// that is absent comes back as "<missing>", so a comparison fails with a readable message.
std::string stored(const char* key) {
    return profile::readValue(settingsPath(), "qvl_v1", key).value_or("<missing>");
}

// Writes the value exactly as given, which lets a test plant a password in plain text, as the
// client itself does not store it.
void store(const char* key, const std::string& value) {
    profile::writeValue(settingsPath(), "qvl_v1", key, value);
}

// What the login window held when it came up.
struct LoginBoxes {
    QString user;
    QString password;
    bool remembered = false;
};

// Copies the contents out of the form, so that a test can compare them after startClient has
// returned and the callback's reference is gone.
LoginBoxes boxesOf(const TcLoginForm& login) {
    return {guitest::named<QLineEdit>(login, "eUser")->text(),
            guitest::named<QLineEdit>(login, "ePasswd")->text(),
            guitest::named<QCheckBox>(login, "ecRememberPassword")->isChecked()};
}

// Sets all three boxes before the click, so the result does not depend on what the settings had
// filled in. The button is a parameter because the free trial is started from the same filled
// form, which shows that the entries play no part there.
void fillAndClick(TcLoginForm& login, QToolButton* button, bool remember = true) {
    guitest::named<QLineEdit>(login, "eUser")->setText(QStringLiteral("alice"));
    guitest::named<QLineEdit>(login, "ePasswd")->setText(QStringLiteral("pw1"));
    guitest::named<QCheckBox>(login, "ecRememberPassword")->setChecked(remember);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// QObject must stay the first base, as moc requires. The fixture is inherited privately and
// provides the members used below without a declaration here, such as service, intf, mainForm and
// startClient.
class MainWindowTest : public QObject, guitest::MainWindowFixture {
    Q_OBJECT

    QByteArray settingsHome;

    // Columns and row pair up by position. A status of "0" signs the user in, while "1" is a
    // refusal that leaves the login window open for another action. Call it before startClient, as
    // the request is sent while that runs.
    void answerLogin(const std::vector<std::string>& columns, const std::vector<std::string>& row) {
        service->route("/v1/login", ScriptedAnswer::ok(makePacket(columns, {row})));
    }

    // The shortest way to a constructed main form: the login window is closed at once, so no login
    // answer has to be scripted. The menu and layout tests need no more than that.
    void cancelled() {
        startClient([](TcLoginForm& login) {
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonClose"), Qt::LeftButton);
        });
    }

private slots:
    // Runs once before the first test, so the XDG_CONFIG_HOME kept here is the one no test has
    // touched yet; cleanup restores it. The addresses expected in webPagesOfTheMenu begin with the
    // QVL_WEBSITE value set here.
    void initTestCase() {
        qputenv("QVL_WEBSITE", "http://site.test");
        settingsHome = qgetenv("XDG_CONFIG_HOME");
    }

    // The login path is left out of the list on purpose of the tests: those that expect a login
    // request script its answer themselves through answerLogin.
    void init() {
        makeClient({"/v1/room", "/v1/free", "/v1/catalog", "/v1/course", "/v1/basic"}, clientArguments);
        recordingDesktop.opened.clear();
        // No tray host unless a test has one; the machine's own session must not count.
        platform::setTrayHostProbe([] { return platform::TrayHost::None; });
    }

    // Qt Test calls this even when a failed check has left the test early, so a changed
    // XDG_CONFIG_HOME cannot leak into the next test. The client is stopped first and keeps the
    // test's environment until then.
    void cleanup() {
        stopClient();
        qputenv("XDG_CONFIG_HOME", settingsHome);
    }

    void signInDocksTheCatalogAndFillsTheStatusLine() {
        answerLogin({"status", "name", "k"}, {"0", "张三", "KEY1"});
        LoginBoxes atStart;
        startClient([&](TcLoginForm& login) {
            atStart = boxesOf(login);
            fillAndClick(login, guitest::named<QToolButton>(login, "ButtonOk"));
        });

        // A failed QVERIFY leaves the test function, so this check comes first: what follows reads
        // a form that only a completed sign-in fills.
        QVERIFY(!mainForm->Terminated());
        QCOMPARE(guitest::mainWindow(), mainForm.get());
        QCOMPARE(atStart.user, QString());
        QCOMPARE(atStart.password, QString());
        QVERIFY(!atStart.remembered);
        QCOMPARE(service->requestsTo("/v1/login").size(), 1u);
        QVERIFY(guitest::catalogWindow());
        QCOMPARE(guitest::catalogWindow()->parentWidget(), guitest::named<QFrame>(mainForm, "PanelDock"));
        // A child's geometry is given in its parent's coordinates, so being equal to the panel's
        // rect() means that the catalog starts at 0,0 and fills the panel completely.
        QCOMPARE(guitest::catalogWindow()->geometry(), guitest::named<QFrame>(mainForm, "PanelDock")->rect());
        // isVisibleTo asks whether the panel would be seen if the main form were, so the check
        // does not depend on the form itself being on screen.
        QVERIFY(guitest::named<QFrame>(mainForm, "PanelDock")->isVisibleTo(mainForm.get()));
        // The greeting uses the name typed at login, alice, and not the one in the answer's "name"
        // column.
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelUserBaseInfo")->text(),
                 QStringLiteral("alice,欢迎来到Quorvel！"));
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelVersion")->text(),
                 QStringLiteral("版本V" QVL_TEST_VERSION));
        QCOMPARE(mainForm->windowTitle(), kTitle);
        QVERIFY(!guitest::named<QAction>(mainForm, "ItemAutoRun")->isChecked());

        QCOMPARE(stored("cRememberPassword"), std::string("1"));
        QCOMPARE(stored("cUser"), std::string("alice"));
        // Only the marker at the front is compared. That the protected text still yields the
        // password is shown by the next check, through ReadSetting.
        QVERIFY(stored("cPasswd").starts_with("qvlp2:"));
        QCOMPARE(mainForm->ReadSetting("cPasswd", ""), std::string("pw1"));

        // Signed in, but no room is open yet.
        QTest::mouseClick(guitest::named<QToolButton>(mainForm, "ButtonUserBasic"), Qt::LeftButton);
        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown[0].text, QStringLiteral("对不起，您没有权限使用本次服务。"));
        QVERIFY(shown[0].icon == widgets::MessageIcon::Warning);

        // Set by hand instead of opening a room in the catalog. It is the only thing that changes
        // between the refused click above and the one below that opens the window.
        mainForm->CurrentRoomId = "r1";
        bool opened = false;
        // Has to be registered before the click, because the window is modal and the click does
        // not return until the callback rejects it. The opened flag proves that the callback ran;
        // without it, a window that never came up would skip the checks inside unnoticed.
        guitest::whenModal<TcUserBasicForm>([&](TcUserBasicForm& window) {
            opened = true;
            QCOMPARE(window.windowTitle(), kTitle);
            // The device-independent size has the screen's scale factor divided out, so 32 by 32
            // also holds where the pixmap has more pixels.
            QCOMPARE(guitest::named<QLabel>(window, "Image1")->pixmap().deviceIndependentSize(),
                     QSizeF(32, 32));
            window.reject();
        });
        QTest::mouseClick(guitest::named<QToolButton>(mainForm, "ButtonUserBasic"), Qt::LeftButton);
        QVERIFY(opened);
    }

    // Each row is the raw text of a settings file and the state of the login boxes it must lead
    // to. Values are streamed in the order in which the columns are added.
    void loginWindowPreFilledFromTheSettings_data() {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("remembered");
        // A default-constructed QByteArray is null, which the test tells apart from an empty one:
        // here no file is written at all.
        QTest::newRow("no file") << QByteArray() << QString() << QString() << false;
        QTest::newRow("remembered without keys")
            << QByteArray("[qvl_v1]\ncRememberPassword=1\n") << QString() << QString() << true;
        // Any flag other than "1" counts as off, and then the stored user and password are ignored
        // too: bob and old are in the file, yet both boxes stay empty.
        QTest::newRow("remember flag not exactly 1")
            << QByteArray("[qvl_v1]\ncRememberPassword=true\ncUser=bob\ncPasswd=old\n") << QString()
            << QString() << false;
        // A stored password without a marker is taken as it stands, so "old" appears in the box.
        QTest::newRow("plain password of an earlier version")
            << QByteArray("[qvl_v1]\ncRememberPassword=1\ncUser=bob\ncPasswd=old\n") << QStringLiteral("bob")
            << QStringLiteral("old") << true;
        // A password that cannot be opened costs only the password: the user is still filled in
        // and the box stays ticked. The + binds tighter than <<, so the pieces are joined into one
        // value before it is streamed.
        QTest::newRow("password that does not open")
            << QByteArray("[qvl_v1]\ncRememberPassword=1\ncUser=bob\ncPasswd=qvlp1:") + QByteArray(60, 'A') +
                   "\n"
            << QStringLiteral("bob") << QString() << true;
        // Of two equal keys the first wins, so bob is shown and not eve. A repeated section is not
        // looked into either, so "late" is not found and the password box stays empty.
        QTest::newRow("duplicate keys: the first counts")
            << QByteArray("[qvl_v1]\ncRememberPassword=1\ncUser=bob\ncUser=eve\n[qvl_v1]\ncPasswd=late\n")
            << QStringLiteral("bob") << QString() << true;
        // The length is passed explicitly because the data begins with a zero byte, where a length
        // found by scanning for the terminator would end.
        QTest::newRow("binary file") << QByteArray("\x00\xff[qvl\x00\x01\xfe=\n\x80", 10) << QString()
                                     << QString() << false;
    }

    void loginWindowPreFilledFromTheSettings() {
        QFETCH(QByteArray, file);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, remembered);
        if (!file.isNull()) {
            // Lives only in this block, so its destructor closes the file and flushes the text
            // before the client reads it.
            QFile settingsFile(settings::fileName());
            QVERIFY(settingsFile.open(QIODevice::WriteOnly));
            settingsFile.write(file);
        }
        LoginBoxes atStart;
        startClient([&](TcLoginForm& login) {
            atStart = boxesOf(login);
            // Closing the window ends the sign-in, which lets startClient return. The boxes have
            // been copied by then.
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonClose"), Qt::LeftButton);
        });
        QCOMPARE(atStart.user, user);
        QCOMPARE(atStart.password, password);
        QCOMPARE(atStart.remembered, remembered);
    }

    // Nothing is typed here: the login window takes alice and pw1 from the planted settings, and
    // pressing the button alone must rewrite the password in protected form. The service refuses
    // the attempt, which shows that the rewrite does not wait for a successful sign-in.
    void plainPasswordIsProtectedAtTheNextAttempt() {
        store("cRememberPassword", "1");
        store("cUser", "alice");
        store("cPasswd", "pw1");
        answerLogin({"status"}, {"1"});
        startClient([](TcLoginForm& login) {
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonOk"), Qt::LeftButton);
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonClose"), Qt::LeftButton);
        });
        QVERIFY(stored("cPasswd").starts_with("qvlp2:"));
        // The marker alone would not show that the password is hidden, so the stored text is also
        // searched for the plain one.
        QVERIFY(stored("cPasswd").find("pw1") == std::string::npos);
        QCOMPARE(mainForm->ReadSetting("cPasswd", ""), std::string("pw1"));
    }

    // Each row holds the object name of the control that ends the sign-in. The first two are
    // buttons of the login window; ItemExit is a menu action of the main window, which is why the
    // test looks it up differently.
    void endingTheSignInEndsTheProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << QStringLiteral("ButtonClose");
        QTest::newRow("cancel button") << QStringLiteral("SpeedButton2");
        QTest::newRow("exit from the tray menu") << QStringLiteral("ItemExit");
    }

    void endingTheSignInEndsTheProgram() {
        QFETCH(QString, how);
        // A refused attempt comes first, so that there are written settings to be found after the
        // program has ended, and the login window is still open to be left.
        answerLogin({"status"}, {"1"});
        startClient([how](TcLoginForm& login) {
            fillAndClick(login, guitest::named<QToolButton>(login, "ButtonOk"));
            if (how == QLatin1String("ItemExit"))
                guitest::named<QAction>(guitest::mainWindow(), "ItemExit")->trigger();
            else
                QTest::mouseClick(login.findChild<QToolButton*>(how), Qt::LeftButton);
        });
        QVERIFY(mainForm->Terminated());
        // Nothing of the refused attempt remains here, although the service answered it with a
        // status of "1".
        QVERIFY(intf->Status.empty());
        QVERIFY(!guitest::catalogWindow());
        QVERIFY(!guitest::named<QFrame>(mainForm, "PanelDock")->isVisibleTo(mainForm.get()));
        // Settings written by the attempt before stay.
        QCOMPARE(stored("cUser"), std::string("alice"));
    }

    // The form is filled in and the remember box ticked, yet the trial must use none of it: no
    // login request goes out, no settings file appears, and the status line greets demo instead of
    // alice.
    void freeTrialDisablesTheAccountControls() {
        startClient([](TcLoginForm& login) {
            fillAndClick(login, guitest::named<QToolButton>(login, "SpeedButton1"));
        });

        QVERIFY(!mainForm->Terminated());
        QVERIFY(service->requestsTo("/v1/login").empty());
        QVERIFY(!QFile::exists(settings::fileName()));
        QVERIFY(guitest::catalogWindow());
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelUserBaseInfo")->text(),
                 QStringLiteral("demo,欢迎来到Quorvel！"));
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelVersion")->text(),
                 QStringLiteral("版本V" QVL_TEST_VERSION));
        for (QWidget* control :
             {static_cast<QWidget*>(guitest::named<QToolButton>(mainForm, "ButtonUserBasic")),
              static_cast<QWidget*>(guitest::named<QToolButton>(mainForm, "ButtonGetPasswd")),
              static_cast<QWidget*>(guitest::named<QToolButton>(mainForm, "ButtonSearch"))})
            QVERIFY(!control->isEnabled());
        QVERIFY(!guitest::named<QAction>(mainForm, "ItemUserInfo")->isEnabled());
        QVERIFY(!guitest::named<QAction>(mainForm, "ItemGetPasswd")->isEnabled());

        // The buttons pass their clicks to the disabled menu items, which do nothing.
        emit guitest::named<QToolButton>(mainForm, "ButtonGetPasswd")->clicked();
        // The signal is emitted directly because a disabled button swallows mouse clicks, and then
        // the connection to the menu item would not be exercised.
        emit guitest::named<QToolButton>(mainForm, "ButtonUserBasic")->clicked();
        QVERIFY(recordingDesktop.opened.empty());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void startsMinimisedWithTheMinimizeArgument() {
        // Has to be set before startClient, as the argument takes effect while the client comes
        // up.
        clientArguments.set({QStringLiteral("Minimize")});
        bool minimised = false;
        startClient([&](TcLoginForm& login) {
            // Delivers the events still queued for the login window, so that a minimise posted
            // during start-up has been applied before the state is read.
            QCoreApplication::sendPostedEvents(&login);
            minimised = login.isMinimized();
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonClose"), Qt::LeftButton);
        });
        QVERIFY(minimised);
    }

    // A StatusNotifierItem host reports a click as an activation and has no double-click; an XEmbed tray
    // passes on both, and there the double-click alone brings the application back.
    void trayIconBringsTheMinimisedClientBack_data() {
        QTest::addColumn<platform::TrayHost>("host");
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("restores");
        using platform::TrayHost;
        QTest::newRow("status notifier: activation")
            << TrayHost::StatusNotifier << QSystemTrayIcon::Trigger << true;
        QTest::newRow("status notifier: double-click")
            << TrayHost::StatusNotifier << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("status notifier: menu")
            << TrayHost::StatusNotifier << QSystemTrayIcon::Context << false;
        QTest::newRow("status notifier: middle button")
            << TrayHost::StatusNotifier << QSystemTrayIcon::MiddleClick << false;
        // Differs from the first row only in the host: the same Trigger restores the window under
        // a status notifier and must leave it hidden here.
        QTest::newRow("xembed: click") << TrayHost::XEmbed << QSystemTrayIcon::Trigger << false;
        QTest::newRow("xembed: double-click") << TrayHost::XEmbed << QSystemTrayIcon::DoubleClick << true;
    }

    void trayIconBringsTheMinimisedClientBack() {
        QFETCH(platform::TrayHost, host);
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, restores);
        // Replaces the probe from init, which reports no host. It must be in place before the
        // client starts and decides about its icon.
        platform::setTrayHostProbe([host] { return host; });
        bool iconWithTheMenu = false;
        bool hiddenToTheTray = false;
        bool shownAgain = false;
        startClient([&](TcLoginForm& login) {
            QTest::mouseClick(guitest::named<QToolButton>(login, "SpeedButton3"), Qt::LeftButton);
            // maybeNamed may return null, and the lines below allow for it: a missing icon then
            // shows up as a failed iconWithTheMenu after the sign-in has ended in the normal way.
            QSystemTrayIcon* tray =
                guitest::maybeNamed<QSystemTrayIcon>(guitest::mainWindow(), "RzTrayIcon1");
            iconWithTheMenu =
                tray && tray->isVisible() &&
                tray->contextMenu() == guitest::named<QMenu>(guitest::mainWindow(), "PopupMenu1");
            // With a tray the window goes away altogether instead of being minimised, so both
            // conditions are needed. Without a host it is minimised, as
            // trayHostThatComesLaterGetsTheIcon checks.
            hiddenToTheTray = !login.isVisible() && !login.isMinimized();
            if (tray) emit tray->activated(reason);
            shownAgain = login.isVisible();
            // "退出" from the tray's menu ends the sign-in also while the window is hidden.
            guitest::named<QAction>(guitest::mainWindow(), "ItemExit")->trigger();
        });
        QVERIFY(iconWithTheMenu);
        QVERIFY(hiddenToTheTray);
        QCOMPARE(shownAgain, restores);
    }

    // On an XEmbed tray the icon is a window of the client's own process, docked into the panel and kept out
    // of the window manager's hands. Minimising the login window or the main window must leave it, or nothing
    // is left to bring the client back. (The start with "Minimize" is driven against a real tray in
    // tests/e2e/tray.)
    void xembedTrayIconOutlastsMinimising() {
        platform::setTrayHostProbe([] { return platform::TrayHost::XEmbed; });
        // The window Qt docks into an XEmbed tray, which the offscreen platform does not make.
        QWidget iconWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        // Shown before the client starts, so that it is on screen whenever a window is minimised
        // and would go too if minimising took the application's other windows along.
        iconWindow.show();
        // Looks the icon up at each call and relies on it being there, which the XEmbed probe set
        // above brings about.
        const auto doubleClickIcon = [] {
            emit guitest::maybeNamed<QSystemTrayIcon>(guitest::mainWindow(), "RzTrayIcon1")
                ->activated(QSystemTrayIcon::DoubleClick);
        };
        answerLogin({"status", "name", "k"}, {"0", "张三", "KEY1"});
        bool loginHidden = false;
        bool iconKeptByTheLogin = false;
        bool loginBack = false;
        startClient([&](TcLoginForm& login) {
            QTest::mouseClick(guitest::named<QToolButton>(login, "SpeedButton3"), Qt::LeftButton);
            loginHidden = !login.isVisible();
            iconKeptByTheLogin = iconWindow.isVisible();
            doubleClickIcon();
            loginBack = login.isVisible();
            // Signs in only after the login window has come back, since the second half of the
            // test needs a main window to minimise.
            fillAndClick(login, guitest::named<QToolButton>(login, "ButtonOk"));
        });
        QVERIFY(loginHidden);
        QVERIFY(iconKeptByTheLogin);
        QVERIFY(loginBack);

        // Shown explicitly, so that the hidden state checked after the click is the work of the
        // click.
        mainForm->show();
        // Button names do not carry over between the windows: SpeedButton2 minimises the main
        // window but cancels the login window, where SpeedButton3 minimises.
        QTest::mouseClick(guitest::named<QToolButton>(mainForm, "SpeedButton2"), Qt::LeftButton);
        QVERIFY(!mainForm->isVisible());
        QVERIFY(iconWindow.isVisible());
        doubleClickIcon();
        QVERIFY(mainForm->isVisible());
        QVERIFY(iconWindow.isVisible());
    }

    // A client started at log-on can be up before the panel: the icon comes when the host does.
    void trayHostThatComesLaterGetsTheIcon() {
        // Shared between the test and the probe, so that changing *host below changes what the
        // client is told. The probe's own copy keeps the value alive after this function returns,
        // since the probe stays installed until the next one replaces it.
        auto host = std::make_shared<platform::TrayHost>(platform::TrayHost::None);
        platform::setTrayHostProbe([host] { return *host; });
        bool minimisedWithoutTray = false;
        bool hiddenToTheLateIcon = false;
        bool restoredByTheLateIcon = false;
        startClient([&](TcLoginForm& login) {
            QTest::mouseClick(guitest::named<QToolButton>(login, "SpeedButton3"), Qt::LeftButton);
            minimisedWithoutTray =
                !guitest::maybeNamed<QSystemTrayIcon>(guitest::mainWindow(), "RzTrayIcon1") &&
                login.isMinimized();
            // Back to a normal window, so that the second click on the minimise button starts from
            // the same state as the first.
            login.setWindowState(Qt::WindowNoState);

            *host = platform::TrayHost::StatusNotifier;
            // Keeps the event loop running, so the client can notice the new host by itself, for
            // up to ten seconds. If no icon comes, the block is skipped and the flags stay false,
            // but ItemExit still ends the sign-in, so the test fails instead of hanging.
            if (QTest::qWaitFor(
                    [] {
                        return guitest::maybeNamed<QSystemTrayIcon>(guitest::mainWindow(), "RzTrayIcon1") !=
                               nullptr;
                    },
                    10000)) {
                QTest::mouseClick(guitest::named<QToolButton>(login, "SpeedButton3"), Qt::LeftButton);
                hiddenToTheLateIcon = !login.isVisible();
                emit guitest::maybeNamed<QSystemTrayIcon>(guitest::mainWindow(), "RzTrayIcon1")
                    ->activated(QSystemTrayIcon::Trigger);
                restoredByTheLateIcon = login.isVisible();
            }
            // "退出" from the tray's menu ends the sign-in also while the window is hidden.
            guitest::named<QAction>(guitest::mainWindow(), "ItemExit")->trigger();
        });
        QVERIFY(minimisedWithoutTray);
        QVERIFY(hiddenToTheLateIcon);
        QVERIFY(restoredByTheLateIcon);
    }

    void refusedSettingsWriteReachesTheDefaultErrorHandler() {
        QTemporaryDir scratch;
        // An ordinary file sits where the path below needs a folder, so the settings folder cannot
        // be created. Unlike withdrawn permissions, this also stops a privileged user.
        QFile blocker(scratch.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/config")));
        answerLogin({"status"}, {"1"});
        startClient([](TcLoginForm& login) {
            fillAndClick(login, guitest::named<QToolButton>(login, "ButtonOk"));
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonClose"), Qt::LeftButton);
        });

        const auto shown = widgets::takeRecordedMessageBoxes();
        // The refused login is reported first and the failed write second, so the write error does
        // not keep the user from learning the outcome of the attempt.
        QCOMPARE(shown.size(), 2u);
        QCOMPARE(shown[0].text, QStringLiteral("登录失败(用户名，口令不正确)。"));
        QCOMPARE(shown[1].text, QStringLiteral("Unable to write to ") + settings::fileName() + u'.');
        QCOMPARE(shown[1].caption, kTitle);
        QVERIFY(shown[1].icon == widgets::MessageIcon::Error);
        QVERIFY(mainForm->Terminated());
    }

    void autoRunOptionWritesTheEntryThenTheSetting() {
        cancelled();
        // Built from the running executable, which here is the test program, and with the
        // machine-wide scope, so that it names the same entry the client writes.
        const platform::AutostartEntry entry = platform::autostartEntry(
            toPath(QCoreApplication::applicationFilePath()), platform::AutostartScope::MachineWide);
        QVERIFY(!guitest::named<QAction>(mainForm, "ItemAutoRun")->isChecked());
        guitest::named<QAction>(mainForm, "ItemAutoRun")->trigger();
        QVERIFY(guitest::named<QAction>(mainForm, "ItemAutoRun")->isChecked());
        QVERIFY(platform::autostartEntryExists(entry));
        // The fallback passed here and in the later read is the opposite of the expected value, so
        // a key that was never written cannot pass as the right answer.
        QCOMPARE(mainForm->ReadSetting("StartupWindowsRunSelf", "0"), std::string("1"));
        // The second trigger tests switching off and also removes the entry again, so that it does
        // not stay on the machine.
        guitest::named<QAction>(mainForm, "ItemAutoRun")->trigger();
        QVERIFY(!platform::autostartEntryExists(entry));
        QCOMPARE(mainForm->ReadSetting("StartupWindowsRunSelf", "1"), std::string("0"));
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void aboutBoxCarriesTheVersion() {
        cancelled();
        guitest::named<QAction>(mainForm, "ItemAbout")->trigger();
        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        // The version macro is joined to its neighbours as adjacent string literals, so it has to
        // be defined as a quoted string.
        QCOMPARE(shown[0].caption, QStringLiteral("Quorvel云客户端(V" QVL_TEST_VERSION ")"));
        QVERIFY(shown[0].icon == widgets::MessageIcon::Information);
    }

    void webPagesOfTheMenu() {
        cancelled();
        guitest::named<QAction>(mainForm, "ItemWebsite")->trigger();
        emit guitest::named<QToolButton>(mainForm, "ButtonGetPasswd")->clicked();
        // Comparing the whole list checks the order of the two pages and also that nothing else
        // was opened.
        QCOMPARE(recordingDesktop.opened,
                 (std::vector<QString>{QStringLiteral("http://site.test"),
                                       QStringLiteral("http://site.test/sitecp.html?action=forget")}));
    }

    void menuItemsInOrder() {
        cancelled();
        // Separators have no text to compare, so each is written as "-"; this way the grouping is
        // checked together with the order.
        QStringList items;
        for (QAction* action : guitest::named<QMenu>(mainForm, "PopupMenu1")->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items, (QStringList{"用户信息", "忘记密码", "-", "Quorvel门户网站", "关注Quorvel微博",
                                     "关于(Quorvel云客户端)", "-", "选项", "退出"}));
        QCOMPARE(guitest::named<QMenu>(mainForm, "N6")->actions(),
                 QList<QAction*>{guitest::named<QAction>(mainForm, "ItemAutoRun")});
        QCOMPARE(guitest::named<QAction>(mainForm, "ItemAutoRun")->text(), QStringLiteral("开机时自动启动"));
    }

    void controlsAtTheirPlaces_data() {
        // The numbers are left, top, width and height. Image3, for instance, leaves a border of
        // one pixel inside PanelClient: 1 + 790 + 1 = 792 across and 1 + 598 + 1 = 600 down.
        guitest::addPlaceRows({{"PanelClient", {0, 0, 792, 600}},
                               {"Image3", {1, 1, 790, 598}},
                               {"SpeedButton1", {748, 1, 30, 29}},
                               {"SpeedButton2", {716, 1, 30, 29}},
                               {"SpeedButton3", {684, 1, 30, 29}},
                               {"ButtonUserBasic", {488, 44, 93, 47}},
                               {"ButtonGetPasswd", {680, 44, 93, 47}},
                               {"eSearch", {8, 98, 136, 20}},
                               {"ButtonSearch", {145, 98, 39, 22}},
                               {"LabelMyInfo", {198, 103, 52, 12}},
                               {"ButtonReturn", {715, 97, 65, 23}},
                               {"PanelDock", {7, 126, 779, 451}},
                               {"Image4", {8, 581, 16, 16}},
                               {"Image5", {201, 580, 16, 16}},
                               {"Image1", {403, 581, 16, 16}},
                               // Labels take the width of their text.
                               {"Label1", {27, 583, 0, 0}},
                               {"LabelVersion", {222, 584, 0, 0}},
                               {"LabelUserBaseInfo", {424, 583, 0, 0}}});
    }

    // Runs once for each row, with a client of its own each time. The sign-in is cancelled, since
    // the places are fixed without it.
    void controlsAtTheirPlaces() {
        QFETCH(QString, control);
        QFETCH(QRect, place);
        cancelled();
        QCOMPARE(mainForm->size(), QSize(792, 600));
        guitest::checkPlace(*mainForm, control, place);
    }
};

// Takes the place of the main() that QTEST_MAIN would generate, so that a caller can run several
// test classes in one process. The result is nonzero when a test failed.
int runMainWindowTests(int argc, char** argv) {
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
