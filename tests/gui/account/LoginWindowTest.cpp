/*
 * Drives the login window through its own widgets, against a fake service that answers over HTTP
 * and a fake host that records what the window asks of it. A test scripts the answer first, then
 * signs in, and the click returns only when the attempt is over, so the checks can follow at once.
 * They compare the request sent, the session fields, the host's records, the message boxes and the
 * addresses opened. The service, session, host and window are new for each test, while the client
 * arguments, the desktop and the message box recorder belong to the whole program and are emptied
 * in init.
 */
#include "FakeLoginHost.h"
#include "FakeService.h"
#include "Gate.h"
#include "GuiTestKit.h"
#include "Packets.h"
#include "account/cLoginUnit.h"
#include "account/cNewVersionUnit.h"
#include "app/WindowRequestFeedback.h"
#include "service/cIntfUnit.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "widgets/cProcessUnit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace testsupport;

extern guitest::ClientArguments clientArguments;
extern guitest::RecordingDesktop recordingDesktop;

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The writes expected of the host, in this order, after an attempt by alice with pw1 and the box
// ticked. The comparison covers the whole list, so an extra or reordered write fails the test as
// well.
const Writes kRemembered = {{"cRememberPassword", "1"}, {"cUser", "alice"}, {"cPasswd", "pw1"}};
// An unticked box writes empty values over the user and the password instead of skipping them, so
// that nothing stored by an earlier attempt survives.
const Writes kForgotten = {{"cRememberPassword", "0"}, {"cUser", ""}, {"cPasswd", ""}};

// Builds an answer of exactly one row; names and values pair up by position, so both lists need
// the same order. A test leaves out a column to play a service that does not send that field.
std::string loginAnswer(const std::vector<std::string>& columns, const std::vector<std::string>& row) {
    return makePacket(columns, {row});
}

} // namespace

// The window is built on the host and the session, and the session talks to the service, so they
// are created from the bottom up in init and taken down from the top in cleanup.
class LoginWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> service;
    // One object serves all tests. It is declared ahead of the session built on it, so it is also
    // destroyed after it.
    WindowRequestFeedback requestFeedback;
    std::unique_ptr<TcIntf> intf;
    // Not reset in cleanup: init replaces it, and by then the window that used it is gone.
    std::unique_ptr<FakeLoginHost> host;
    std::unique_ptr<TcLoginForm> login;

    // Must run before the sign-in, because the request goes out during the click.
    void answerLogin(const std::string& body) { service->route("/v1/login", ScriptedAnswer::ok(body)); }

    // Leaves the window by its close button, its cancel button, or the window manager (Alt+F4, the taskbar).
    void leave(const QString& how) {
        // "window" is no control's name but selects the close request at the level of the native
        // window. That native window exists only once the form has been shown, which init does.
        if (how == QLatin1String("window"))
            login->windowHandle()->close();
        else
            QTest::mouseClick(login->findChild<QToolButton*>(how), Qt::LeftButton);
    }

    // Puts the texts in exactly as given, blanks included, since trimming is the window's work and
    // is part of what the tests check. A modal window raised by the answer runs inside the click,
    // so its handler has to be in place before this call.
    void signIn(const QString& user, const QString& password, bool remember) {
        guitest::named<QLineEdit>(login, "eUser")->setText(user);
        guitest::named<QLineEdit>(login, "ePasswd")->setText(password);
        guitest::named<QCheckBox>(login, "ecRememberPassword")->setChecked(remember);
        QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonOk"), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        // The link rows below expect addresses built on these two values, so they are set before
        // the first window is made.
        qputenv("QVL_WEBSITE", "http://site.test");
        qputenv("QVL_MICROBLOG", "http://blog.test/quorvel");
    }

    void init() {
        service = std::make_unique<FakeService>();
        // Each test has a service of its own, so its address is published anew before the session
        // is created.
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service->baseUrl()));
        intf = std::make_unique<TcIntf>(requestFeedback);
        host = std::make_unique<FakeLoginHost>();
        // The arguments outlive a test: without this, the "Minimize" set by one of the last tests
        // could reach a window created later.
        clientArguments.set({});
        login = std::make_unique<TcLoginForm>(*host, *intf);
        login->show();
        // The constructor leaves its start-up step as a queued call. Delivering it here keeps it
        // from running in the middle of a test.
        QCoreApplication::sendPostedEvents(login.get());
        // Both recorders are shared by the whole program, so whatever start-up or the previous
        // test left in them is dropped last.
        widgets::takeRecordedMessageBoxes();
        recordingDesktop.opened.clear();
    }

    void cleanup() {
        // The window goes before the session it uses, and the session before the service it talks
        // to.
        login.reset();
        intf.reset();
        service.reset();
    }

    void signInSendsTheTrimmedFieldsAndOpensTheSession() {
        answerLogin(loginAnswer({"status", "name", "k"}, {"0", "张三", "KEY1"}));
        // The blanks at the ends go and the one inside stays: " alice " becomes "alice" and "\tpw
        // 1 " becomes "pw 1". The trimmed texts are sent, stored in the session and put back into
        // the boxes.
        signIn(QStringLiteral(" alice "), QStringLiteral("\tpw 1 "), false);

        const auto requests = service->requestsTo("/v1/login");
        // Stops the test if nothing was sent, before the first request is read below.
        QCOMPARE(requests.size(), 1u);
        QCOMPARE(requests[0].formFields(),
                 (Fields{{"version", QVL_TEST_VERSION}, {"user", "alice"}, {"passwd", "pw 1"}}));
        QCOMPARE(guitest::named<QLineEdit>(login, "eUser")->text(), QStringLiteral("alice"));
        QCOMPARE(guitest::named<QLineEdit>(login, "ePasswd")->text(), QStringLiteral("pw 1"));
        // The progress window keeps its last text after the wait, so it can still be read here. It
        // names the trimmed user.
        QCOMPARE(guitest::named<QLabel>(cProcessForm(), "Label1")->text(),
                 QStringLiteral("alice正在登录，请稍后..."));
        QCOMPARE(intf->Status, std::string("0"));
        // The session holds the display name as GBK bytes, so it is compared with a converted text
        // and not with the literal itself.
        QCOMPARE(intf->DisplayName, gbkOf("张三"));
        QCOMPARE(intf->Key, std::string("KEY1"));
        QCOMPARE(intf->User, std::string("alice"));
        QCOMPARE(intf->Password, std::string("pw 1"));
        QCOMPARE(login->result(), int(QDialog::Accepted));
        QVERIFY(!login->isVisible());
        // A successful sign-in with the box unticked still writes, to clear what may have been
        // stored.
        QCOMPARE(host->writes, kForgotten);
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // The status column is what the session must hold afterwards, not what the service sent: a
    // refused status such as 1 or 7 leaves it empty. An empty warning means that the window stays
    // open without any message.
    void answersThatKeepTheWindowOpen_data() {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QByteArray>("status");
        const auto packet = [](std::vector<std::string> columns, std::vector<std::string> row) {
            return QByteArray::fromStdString(loginAnswer(columns, row));
        };
        QTest::newRow("user missing or disabled")
            << 200 << packet({"status"}, {"-1"}) << QStringLiteral("登录失败(用户不存在或者已被禁用)。")
            << QByteArray();
        QTest::newRow("wrong password") << 200 << packet({"status"}, {"1"})
                                        << QStringLiteral("登录失败(用户名，口令不正确)。") << QByteArray();
        QTest::newRow("another status") << 200 << packet({"status"}, {"7"}) << QString() << QByteArray();
        // The status is compared as it stands: " 0" with its blank is not "0" and does not sign
        // in.
        QTest::newRow("status with blanks") << 200 << packet({"status"}, {" 0"}) << QString() << QByteArray();
        QTest::newRow("no rows") << 200 << QByteArray::fromStdString(makePacket({"status"}, {})) << QString()
                                 << QByteArray();
        QTest::newRow("empty body") << 200 << QByteArray() << QString() << QByteArray();
        // Only the failed request blames the network. The empty body above arrives with status 200
        // and passes in silence.
        QTest::newRow("failed request")
            << 500 << QByteArray() << QStringLiteral("无法连接到服务器,操作失败(请检查网络是否正常).")
            << QByteArray();
        QTest::newRow("no status field")
            << 200 << packet({"name", "k"}, {"张三", "KEY1"}) << QString() << QByteArray();
        // The one row that leaves a status behind: "0" is already in the session when the key
        // turns out to be absent, and the window stays open all the same.
        QTest::newRow("signed in without k")
            << 200 << packet({"status", "name"}, {"0", "张三"}) << QString() << QByteArray("0");
    }

    void answersThatKeepTheWindowOpen() {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, warning);
        QFETCH(QByteArray, status);
        service->route("/v1/login", ScriptedAnswer::withStatus(httpStatus, body.toStdString()));
        // A leftover value shows that the attempt itself empties the status, even when no answer
        // can be read.
        intf->Status = "stale";

        signIn(QStringLiteral("alice"), QStringLiteral("pw1"), true);

        QVERIFY(login->isVisible());
        QCOMPARE(intf->Status, status.toStdString());
        // Holds for the row that sends KEY1 without a status too: the key is not taken unless the
        // status allows it.
        QVERIFY(intf->Key.empty());
        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), warning.isEmpty() ? 0u : 1u);
        if (!warning.isEmpty()) {
            QCOMPARE(shown[0].text, warning);
            QVERIFY(shown[0].icon == widgets::MessageIcon::Warning);
        }
        // The ticked choice is stored whatever the outcome, including a failed request.
        QCOMPARE(host->writes, kRemembered);
    }

    // Status 1 brings its warning although the host refuses the write, and the refusal ends up in
    // the host's error list instead of leaving the click handler.
    void refusedWriteEndsTheHandlerAtItsBoundary() {
        answerLogin(loginAnswer({"status"}, {"1"}));
        host->refuseWrites = true;
        signIn(QStringLiteral("alice"), QStringLiteral("pw1"), true);
        QCOMPARE(host->errors, std::vector<std::string>{"Unable to write to /settings/qvlProjects.ini"});
        QCOMPARE(widgets::takeRecordedMessageBoxes().size(), 1u);
        QVERIFY(login->isVisible());
        // The same window must still work after the refusal. The list then holds only the second
        // attempt's writes, so the refused attempt recorded none.
        host->refuseWrites = false;
        signIn(QStringLiteral("alice"), QStringLiteral("pw1"), false);
        QCOMPARE(host->writes, kForgotten);
    }

    void emptyBoxesWarnAndSendNothing_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("userShown");
        // The third value is the text left in the user box: three blanks are trimmed to nothing,
        // and " alice" to "alice" even though the password is what fails the check.
        QTest::newRow("user of blanks") << QStringLiteral("   ") << QStringLiteral("pw1") << QString();
        QTest::newRow("password of blanks")
            << QStringLiteral(" alice") << QStringLiteral(" \t") << QStringLiteral("alice");
    }

    void emptyBoxesWarnAndSendNothing() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, userShown);
        // The status has to keep this value, which shows that the check ends the handler before it
        // empties the status, sends a request or stores the choice.
        intf->Status = "stale";
        signIn(user, password, true);
        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown[0].text, QStringLiteral("用户名，口令不能为空，请输入。"));
        QCOMPARE(guitest::named<QLineEdit>(login, "eUser")->text(), userShown);
        QVERIFY(service->requests().empty());
        QVERIFY(host->writes.empty());
        QCOMPARE(intf->Status, std::string("stale"));
    }

    void enterSignsInOnlyFromThePasswordBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("requests");
        // The number is the count of login requests that Enter must cause in that box.
        QTest::newRow("password box") << QStringLiteral("ePasswd") << 1;
        QTest::newRow("user box") << QStringLiteral("eUser") << 0;
    }

    void enterSignsInOnlyFromThePasswordBox() {
        QFETCH(QString, box);
        QFETCH(int, requests);
        // Status 1 keeps the window open when a request is made, so the visibility check holds for
        // both rows.
        answerLogin(loginAnswer({"status"}, {"1"}));
        guitest::named<QLineEdit>(login, "eUser")->setText(QStringLiteral("alice"));
        guitest::named<QLineEdit>(login, "ePasswd")->setText(QStringLiteral("pw1"));
        // The key goes straight to the named box, so the outcome does not depend on which control
        // has the focus.
        QTest::keyClick(login->findChild<QLineEdit*>(box), Qt::Key_Return);
        QCOMPARE(int(service->requestsTo("/v1/login").size()), requests);
        QVERIFY(login->isVisible());
    }

    // With status 2 the fields change their meaning: name carries the new version and k the
    // download address. Neither may end up as a session, so the status is empty again once the
    // new-version window has closed.
    void statusTwoRaisesTheNewVersionWindowEveryTime() {
        const std::string address = "http://download.test/qvlClient-setup";
        answerLogin(loginAnswer({"status", "name", "k"}, {"2", "1.0.0.9", address}));
        int shown = 0;
        // Set up before signing in, because the click does not return until the modal window has
        // closed.
        guitest::whenModal<TcNewVersionForm>([&](TcNewVersionForm& window) {
            ++shown;
            QCOMPARE(guitest::named<QLabel>(window, "pCurrVersion")->text(),
                     QStringLiteral(QVL_TEST_VERSION));
            QCOMPARE(guitest::named<QLabel>(window, "pNewVersion")->text(), QStringLiteral("1.0.0.9"));
            QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel云客户端"));
            // The host has styled exactly this window by the time it is on screen.
            QCOMPARE(host->styled, std::vector<QWidget*>{&window});
            // The remembered choice is written only after this window closes, which is why
            // kRemembered can be compared after the click but not here.
            QVERIFY(host->writes.empty());
            // Two clicks give two openings of the same address, and the window stays until it is
            // cancelled.
            QTest::mouseClick(guitest::named<QToolButton>(window, "ButtonDownload"), Qt::LeftButton);
            QTest::mouseClick(guitest::named<QToolButton>(window, "ButtonDownload"), Qt::LeftButton);
            QVERIFY(window.isVisible());
            QTest::mouseClick(guitest::named<QToolButton>(window, "SpeedButton2"), Qt::LeftButton);
        });
        signIn(QStringLiteral("alice"), QStringLiteral("pw1"), true);

        QCOMPARE(shown, 1);
        QCOMPARE(recordingDesktop.opened, std::vector<QString>(2, QString::fromStdString(address)));
        QVERIFY(login->isVisible());
        QVERIFY(intf->Status.empty());
        QCOMPARE(host->writes, kRemembered);

        // The second attempt must raise the window again, and this time it is closed without a
        // download.
        guitest::whenModal<TcNewVersionForm>([&](TcNewVersionForm& window) {
            ++shown;
            window.close();
        });
        signIn(QStringLiteral("alice"), QStringLiteral("pw1"), true);
        QCOMPARE(shown, 2);
        QVERIFY(login->isVisible());
        // Being sent to the new version counts as no failure, so neither attempt shows a warning.
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void newVersionWindowNeedsBothFields_data() {
        QTest::addColumn<QByteArray>("body");
        // Each row drops one of the two fields that the window needs: the address without a
        // version, then the version without an address.
        QTest::newRow("without name")
            << QByteArray::fromStdString(loginAnswer({"status", "k"}, {"2", "http://d.test"}));
        QTest::newRow("without k") << QByteArray::fromStdString(
            loginAnswer({"status", "name"}, {"2", "1.0.0.9"}));
    }

    void newVersionWindowNeedsBothFields() {
        QFETCH(QByteArray, body);
        answerLogin(body.toStdString());
        int shown = 0;
        // No window is expected, but if one came it would be counted and closed instead of
        // blocking the click for ever. The guarded pointer turns null if the timer is already
        // gone, and deleting null does nothing.
        QPointer<QTimer> watcher = guitest::whenModal<TcNewVersionForm>([&](TcNewVersionForm& window) {
            ++shown;
            window.close();
        });
        signIn(QStringLiteral("alice"), QStringLiteral("pw1"), false);
        // Ends the watch here, so that it cannot close a new-version window raised by a later
        // test.
        delete watcher;
        QCOMPARE(shown, 0);
        QVERIFY(login->isVisible());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
        // The attempt was made, so the unticked choice is stored even though the answer led
        // nowhere.
        QCOMPARE(host->writes, kForgotten);
    }

    void freeTrialSendsAndStoresNothing() {
        // The key and the password start with known values to tell them apart afterwards: the free
        // trial empties the key but leaves the password alone.
        intf->Key = "OLD";
        intf->Password = "kept";
        guitest::named<QLineEdit>(login, "eUser")->setText(QStringLiteral("alice"));
        guitest::named<QLineEdit>(login, "ePasswd")->setText(QStringLiteral("pw1"));
        // User, password and tick are all filled in to show that the trial ignores them: nothing
        // is sent, nothing is stored, and the session user becomes "demo".
        guitest::named<QCheckBox>(login, "ecRememberPassword")->setChecked(true);
        QTest::mouseClick(guitest::named<QToolButton>(login, "SpeedButton1"), Qt::LeftButton);

        QVERIFY(service->requests().empty());
        QVERIFY(host->writes.empty());
        // The trial counts as a sign-in with status "0", so the host has to be told to disable the
        // controls that need an account.
        QVERIFY(host->accountControlsDisabled);
        QCOMPARE(intf->Status, std::string("0"));
        QCOMPARE(intf->DisplayName, gbkOf("免费试听"));
        QVERIFY(intf->Key.empty());
        QCOMPARE(intf->User, std::string("demo"));
        QCOMPARE(intf->Password, std::string("kept"));
        QVERIFY(!login->isVisible());
    }

    void closeAndCancelEmptyTheStatus_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << QStringLiteral("ButtonClose");
        QTest::newRow("cancel") << QStringLiteral("SpeedButton2");
        // Not an object name: leave() takes this word for the close request to the native window.
        QTest::newRow("window manager") << QStringLiteral("window");
    }

    void closeAndCancelEmptyTheStatus() {
        QFETCH(QString, how);
        // Starts as if signed in, so an empty status afterwards can only come from the leaving.
        intf->Status = "0";
        leave(how);
        QVERIFY(intf->Status.empty());
        QCOMPARE(login->result(), int(QDialog::Rejected));
        QVERIFY(!login->isVisible());
    }

    // The same three ways out apply while a request is pending.
    void leavingWhileTheSignInIsOutDropsItsAnswer_data() { closeAndCancelEmptyTheStatus_data(); }

    void leavingWhileTheSignInIsOutDropsItsAnswer() {
        QFETCH(QString, how);
        // The client abandons the held answer, so the service may reach the gate after the test has ended:
        // the gate is shared with the handler, and opens as the test ends, whichever way it ends.
        const auto held = std::make_shared<Gate>();
        const auto release = qScopeGuard([held] { held->open(); });
        // Runs while the sign-in click is still waiting for its answer. It queues the leaving
        // first and then blocks, so the answer cannot overtake it.
        service->route("/v1/login", [&, held](const RecordedRequest&) {
            // The queued call runs in the window's own thread, which can take it because events
            // are still handled during the wait. Calling leave() directly would touch widgets from
            // the service's side.
            QMetaObject::invokeMethod(
                login.get(),
                [&] {
                    leave(how);
                    // Opened only after the window has been left, so the answer is certain to be
                    // too late.
                    held->open();
                },
                Qt::QueuedConnection);
            held->pass();
            // A complete, valid sign-in: if it were not dropped, the session would hold status
            // "0", KEY1 and alice, all of which the checks below rule out.
            return ScriptedAnswer::ok(loginAnswer({"status", "name", "k"}, {"0", "张三", "KEY1"}));
        });

        signIn(QStringLiteral("alice"), QStringLiteral("pw1"), true);

        QVERIFY(intf->Status.empty());
        QVERIFY(intf->Key.empty());
        QVERIFY(intf->User.empty());
        QCOMPARE(login->result(), int(QDialog::Rejected));
        QVERIFY(!login->isVisible());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
        // Leaving sends no request of its own and the abandoned one is not repeated.
        QCOMPARE(service->requests().size(), 1u);
        // The attempt itself was made, so its choice is stored as for any attempt.
        QCOMPARE(host->writes, kRemembered);
    }

    void linkLabels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("address");
        QTest::newRow("my Quorvel") << QStringLiteral("Label6")
                                    << QStringLiteral("http://site.test/sitecp.html?action=login");
        QTest::newRow("register") << QStringLiteral("Label4")
                                  << QStringLiteral("http://site.test/register.html");
        QTest::newRow("forgotten") << QStringLiteral("Label7")
                                   << QStringLiteral("http://site.test/sitecp.html?action=forget");
        QTest::newRow("microblog") << QStringLiteral("Label5") << QStringLiteral("http://blog.test/quorvel");
    }

    void linkLabels() {
        QFETCH(QString, label);
        QFETCH(QString, address);
        auto* link = login->findChild<QLabel*>(label);
        const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
        QCOMPARE(colour(), QColor(Qt::blue));
        // The enter and leave events are sent by hand, so the real pointer's position plays no
        // part. Red and underlined lasts only between the two.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(link, &enter);
        QCOMPARE(colour(), QColor(Qt::red));
        QVERIFY(link->font().underline());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QCOMPARE(colour(), QColor(Qt::blue));
        QVERIFY(!link->font().underline());
        QTest::mouseClick(link, Qt::LeftButton);
        // One click opens one address, and neither hovering nor leaving opens anything.
        QCOMPARE(recordingDesktop.opened, std::vector<QString>{address});
    }

    void startsMinimisedOnlyForTheExactFirstArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("minimised");
        // The word counts only in the first place and in exactly this spelling: "minimize" does
        // nothing, nor does "Minimize" behind "-x".
        QTest::newRow("Minimize") << QStringList{"Minimize"} << 1;
        QTest::newRow("other letter case") << QStringList{"minimize"} << 0;
        QTest::newRow("second place") << QStringList{"-x", "Minimize"} << 0;
        QTest::newRow("no argument") << QStringList{} << 0;
    }

    void startsMinimisedOnlyForTheExactFirstArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(int, minimised);
        // Set before the window below is built; the window from init started with no arguments.
        clientArguments.set(arguments);
        // A host of its own, so that calls from the window made in init are not counted.
        FakeLoginHost starting;
        TcLoginForm window(starting, *intf);
        // The constructor may only queue the request. It reaches the host when the events are
        // delivered on the next line, which needs no call to show().
        QCOMPARE(starting.minimised, 0);
        QCoreApplication::sendPostedEvents(&window);
        QCOMPARE(starting.minimised, minimised);
    }

    void controlsAtTheirPlaces_data() {
        // Each row gives left, top, width and height. The zero sizes belong to the labels, whose
        // extent follows the text and font.
        guitest::addPlaceRows({{"PanelClient", {0, 0, 641, 481}},
                               {"ImageClient", {2, 2, 640, 480}},
                               {"eUIStyle", {409, 249, 180, 24}},
                               {"eUser", {409, 279, 180, 24}},
                               {"ePasswd", {409, 310, 180, 24}},
                               {"ecRememberPassword", {408, 343, 15, 16}},
                               {"ButtonOk", {366, 365, 100, 30}},
                               {"SpeedButton2", {487, 365, 101, 30}},
                               {"SpeedButton1", {487, 411, 100, 30}},
                               {"SpeedButton3", {589, 11, 22, 18}},
                               {"ButtonClose", {613, 11, 22, 18}},
                               // Labels take the width of their text.
                               {"Label6", {342, 161, 0, 0}},
                               {"Label4", {414, 161, 0, 0}},
                               {"Label7", {484, 161, 0, 0}},
                               {"Label5", {548, 161, 0, 0}},
                               {"Label8", {344, 254, 0, 0}},
                               {"Label1", {338, 285, 0, 0}},
                               {"Label2", {368, 316, 0, 0}},
                               {"Label3", {432, 344, 0, 0}}});
    }

    void controlsAtTheirPlaces() {
        QFETCH(QString, control);
        QFETCH(QRect, place);
        // The window is exactly as large as PanelClient, 641 by 481.
        QCOMPARE(login->size(), QSize(641, 481));
        guitest::checkPlace(*login, control, place);
    }

    void boxesAndKeyboardOrder() {
        QCOMPARE(guitest::named<QLineEdit>(login, "eUser")->maxLength(), 50);
        QCOMPARE(guitest::named<QLineEdit>(login, "ePasswd")->maxLength(), 50);
        QCOMPARE(guitest::named<QLineEdit>(login, "ePasswd")->echoMode(), QLineEdit::Password);
        QCOMPARE(guitest::named<QComboBox>(login, "eUIStyle")->count(), 1);
        QCOMPARE(guitest::named<QComboBox>(login, "eUIStyle")->currentText(),
                 QStringLiteral("彩版 (丰富多彩)"));
        QVERIFY(login->windowFlags() & Qt::FramelessWindowHint);
        // The expected Tab order. The user box stands at both ends, so that the last step proves
        // the order closes into a ring: 14 entries make 13 steps.
        const QWidget* expected[] = {guitest::named<QLineEdit>(login, "eUser"),
                                     guitest::named<QLineEdit>(login, "ePasswd"),
                                     guitest::named<QCheckBox>(login, "ecRememberPassword"),
                                     guitest::named<QComboBox>(login, "eUIStyle"),
                                     guitest::named<QToolButton>(login, "ButtonOk"),
                                     guitest::named<QToolButton>(login, "SpeedButton2"),
                                     guitest::named<QToolButton>(login, "SpeedButton1"),
                                     guitest::named<QLabel>(login, "Label6"),
                                     guitest::named<QLabel>(login, "Label4"),
                                     guitest::named<QLabel>(login, "Label7"),
                                     guitest::named<QLabel>(login, "Label5"),
                                     guitest::named<QToolButton>(login, "SpeedButton3"),
                                     guitest::named<QToolButton>(login, "ButtonClose"),
                                     guitest::named<QLineEdit>(login, "eUser")};
        for (std::size_t i = 0; i + 1 < std::size(expected); ++i) {
            QWidget* next = expected[i]->nextInFocusChain();
            // Qt's focus chain also holds widgets that take no focus, such as plain labels. They
            // are passed over, so only the stops a user can reach are compared.
            while (next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            QCOMPARE(next, expected[i + 1]);
        }
    }

    // The list holds one style, so picking it never changes the index; the pick alone moves on to the user
    // box.
    void pickingTheStyleMovesToTheUserBox() {
        // The application reports a focus widget only within its active window, so the window has
        // to be active before the focus can be followed.
        QApplication::setActiveWindow(login.get());
        // The focus starts in another box, otherwise ending up in the user box would prove
        // nothing.
        guitest::named<QLineEdit>(login, "ePasswd")->setFocus();
        guitest::named<QComboBox>(login, "eUIStyle")->showPopup();
        QAbstractItemView* list = guitest::named<QComboBox>(login, "eUIStyle")->view();
        // The list opens and the focus moves through events, so both are waited for instead of
        // being checked at once.
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), guitest::named<QLineEdit>(login, "eUser"));
    }
};

// Gives main the suite's number of failed tests to add up. The class is defined in this source, so
// the moc output has to be included below it.
int runLoginWindowTests(int argc, char** argv) {
    LoginWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LoginWindowTest.moc"
