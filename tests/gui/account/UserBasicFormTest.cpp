/*
 * Tests the profile window against a fake service, with a main of its own and one session that all
 * tests share. Showing the window queues the reading of /v1/basic, and the save button checks the
 * boxes, posts to /v1/update and takes the new key and password into the session. The picture
 * comes in on background threads, so tests wait for it, and cleanup stops those threads after the
 * window has gone and before the service goes.
 */
#include "FakeService.h"
#include "GuiTestKit.h"
#include "Packets.h"
#include "account/cUserBasicUnit.h"
#include "app/WindowRequestFeedback.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <future>

using namespace testsupport;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The order in which profile() expects its values.
const std::vector<std::string> kProfileColumns = {"image", "name", "sex", "birthday", "email", "address"};
// The day that the rows write as 19900215, 1990-02-15 or in the short format.
const QDate kBirthday(1990, 2, 15);

// Writes the date as the machine's own locale does, so the row built with it suits whatever format
// the tests run under.
QString shortDate(QDate date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// A row may be shorter than the column list: the picture test gives only the image address and the
// name.
std::string profile(std::vector<std::string> row) {
    return makePacket(kProfileColumns, {row});
}

// Makes a small picture in memory, so that the service has real JPEG bytes to serve and no image
// file is needed.
std::string jpeg() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

// Shows the window and returns once it has read the profile: the reading runs as a queued call right after
// the showing.
void open(TcUserBasicForm& form) {
    form.show();
    // Delivers queued calls to this window only. Its other posted events wait for the event loop.
    QCoreApplication::sendPostedEvents(&form, QEvent::MetaCall);
}

} // namespace

// The session comes from main and outlives every test, so init has to restore whatever a save has
// changed in it.
class UserBasicFormTest : public QObject {
    Q_OBJECT

    TcIntf& intf;
    std::unique_ptr<FakeService> service;
    std::unique_ptr<TcUserBasicForm> form;

    // Opens the window on the profile of 李四 and puts the focus into the e-mail box.
    void openFullProfile() {
        // The route has to be there before the window opens, because the profile is read inside
        // open().
        service->route("/v1/basic",
                       ScriptedAnswer::ok(profile({"", "李四", "1", "19900215", "li@example.cn", "北京市"})));
        open(*form);
        // The focus can be relied on only in an active window. checksBeforeSending needs it in the
        // e-mail box to see whether a warning moves it.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        guitest::named<QLineEdit>(form, "eemail")->setFocus();
        widgets::takeRecordedMessageBoxes();
    }

public:
    explicit UserBasicFormTest(TcIntf& session) : intf(session) {}

private slots:
    void init() {
        service = std::make_unique<FakeService>();
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service->baseUrl()));
        // Restores the shared session: savesTheProfile leaves KEY2 and perhaps another password
        // behind. The user is kept as GBK bytes and appears in the window as (张三).
        intf.User = gbkOf("张三");
        intf.Key = "KEY1";
        intf.Password = "pw1";
        form = std::make_unique<TcUserBasicForm>(intf);
        widgets::takeRecordedMessageBoxes();
    }

    void cleanup() {
        // The window goes first, so it starts no further loading. Then the picture threads are
        // stopped, and only then does the service they read from disappear.
        form.reset();
        TWebImagesThread::StopAll();
        service.reset();
    }

    // The fields are read in the order name, sex, birthday, e-mail and address, and then the
    // password boxes are filled. A value that cannot be read ends the reading at that point, so
    // the rows show how far it got.
    void readsTheProfile_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("passwordsFilled");
        const auto row = [](const char* sex, const std::string& birthday) {
            return QByteArray::fromStdString(profile({"", "李四", sex, birthday, "li@example.cn", "北京市"}));
        };
        // The date box shows today when the profile supplies no birthday.
        const QDate today = QDate::currentDate();
        // An answer without rows is no error: the fields stay at their defaults, yet the password
        // boxes are filled.
        QTest::newRow("no rows") << QByteArray::fromStdString(makePacket(kProfileColumns, {})) << QString()
                                 << 0 << today << QString() << true;
        QTest::newRow("packet date") << row("1", "19900215") << "李四" << 1 << kBirthday << "li@example.cn"
                                     << true;
        QTest::newRow("dashed date") << row("1", "1990-02-15") << "李四" << 1 << kBirthday << "li@example.cn"
                                     << true;
        QTest::newRow("short date") << row("1", shortDate(kBirthday).toStdString()) << "李四" << 1
                                    << kBirthday << "li@example.cn" << true;
        // Blanks count as no value, not as an unreadable one: sex falls back to the first entry
        // and the reading goes on to the end.
        QTest::newRow("blank sex and birthday")
            << row(" ", " ") << "李四" << 0 << today << "li@example.cn" << true;
        // 5 is a number, so the reading goes on, but no such entry exists and the box is left with
        // no selection, index -1.
        QTest::newRow("sex beyond the list")
            << row("5", "19900215") << "李四" << -1 << kBirthday << "li@example.cn" << true;
        // The name is already in when "x" stops the reading. Sex and birthday keep their defaults,
        // and the e-mail, address and passwords stay empty.
        QTest::newRow("sex not a number stops")
            << row("x", "19900215") << "李四" << 0 << today << QString() << false;
        // One step further than the row above: sex is set to 1 before the birthday stops the
        // reading.
        QTest::newRow("unreadable birthday stops")
            << row("1", "someday") << "李四" << 1 << today << QString() << false;
    }

    void readsTheProfile() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, name);
        QFETCH(int, sex);
        QFETCH(QDate, birthday);
        QFETCH(QString, email);
        QFETCH(bool, passwordsFilled);
        service->route("/v1/basic", ScriptedAnswer::ok(answer.toStdString()));
        open(*form);

        const auto requests = service->requestsTo("/v1/basic");
        QCOMPARE(requests.size(), 1u);
        // The request carries the session's key and an empty id.
        QCOMPARE(requests[0].formFields(), (Fields{{"k", "KEY1"}, {"id", ""}}));
        QCOMPARE(guitest::named<QLabel>(form, "LabelUserName")->text(), QStringLiteral("(张三)"));
        QCOMPARE(guitest::named<QLineEdit>(form, "ename")->text(), name);
        QCOMPARE(guitest::named<QComboBox>(form, "esex")->currentIndex(), sex);
        QCOMPARE(guitest::named<QDateEdit>(form, "ebirthday")->date(), birthday);
        QCOMPARE(guitest::named<QLineEdit>(form, "eemail")->text(), email);
        // The address is read right after the e-mail, so either both are filled or neither is.
        QCOMPARE(guitest::named<QLineEdit>(form, "eaddress")->text(),
                 email.isEmpty() ? QString() : QStringLiteral("北京市"));
        // The password boxes are filled from the session, not from the service's answer.
        const QString password = passwordsFilled ? QStringLiteral("pw1") : QString();
        for (const QLineEdit* box :
             {guitest::named<QLineEdit>(form, "eOldPasswd"), guitest::named<QLineEdit>(form, "eNewPasswd"),
              guitest::named<QLineEdit>(form, "eOkPasswd")})
            QCOMPARE(box->text(), password);
        // Even a reading that stops halfway shows no message.
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // Where the short date format has a two-digit year, the birthday goes out with four digits, so that the
    // service keeps its century; both forms are read.
    void birthdayKeepsItsCentury_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QByteArray>("sent");
        const QDate birthday(2005, 3, 4);
        QTest::newRow("en_US four-digit year")
            << "en_US" << QByteArray("3/4/2005") << birthday << QByteArray("3/4/2005");
        QTest::newRow("en_US packet date")
            << "en_US" << QByteArray("20050304") << birthday << QByteArray("3/4/2005");
        // A two-digit year is taken as 19xx, so 05 becomes 1905, and from then on it is sent with
        // all four digits.
        QTest::newRow("en_US two-digit year")
            << "en_US" << QByteArray("3/4/05") << QDate(1905, 3, 4) << QByteArray("3/4/1905");
        // The German short format writes 04.03.05. The century would be lost that way, so
        // 04.03.2005 is what has to go out.
        QTest::newRow("de_DE two-digit format")
            << "de_DE" << QByteArray("04.03.2005") << birthday << QByteArray("04.03.2005");
        QTest::newRow("zh_CN four-digit format")
            << "zh_CN" << QByteArray("2005/3/4") << birthday << QByteArray("2005/3/4");
    }

    void birthdayKeepsItsCentury() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, served);
        QFETCH(QDate, shown);
        QFETCH(QByteArray, sent);
        // The window already exists at this point, so the format has to be taken when the profile
        // is read and sent, not when the window is built.
        QLocale::setDefault(QLocale(locale));
        // A failed check returns from the test at once. The guard restores the locale on that path
        // too, so later tests do not inherit it.
        const auto systemLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        service->route("/v1/basic",
                       ScriptedAnswer::ok(profile({"", "李四", "1", served.toStdString(), "", ""})));
        service->route("/v1/update", ScriptedAnswer::ok(makePacket({"status", "k"}, {{"1", "KEY2"}})));
        open(*form);
        QCOMPARE(guitest::named<QDateEdit>(form, "ebirthday")->date(), shown);

        // Nothing else is typed: the three password boxes hold the session's password after the
        // reading, so the checks before sending pass.
        guitest::named<QToolButton>(form, "SpeedButton1")->click();
        const auto requests = service->requestsTo("/v1/update");
        QCOMPARE(requests.size(), 1u);
        // The birthday is the sixth field, after k, oldpass, newpass, name and sex.
        QCOMPARE(requests[0].formFields()[5],
                 (std::pair<std::string, std::string>("birthday", sent.toStdString())));
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void showsTheLearnersPicture() {
        service->route("/face.jpg", ScriptedAnswer::ok(jpeg(), "image/jpeg"));
        service->route("/v1/basic", ScriptedAnswer::ok(profile({service->baseUrl() + "/face.jpg", "李四"})));
        open(*form);
        // The picture arrives after the profile has been shown, so the label is watched until it
        // has one.
        QTRY_VERIFY(!guitest::named<QLabel>(form, "ImageUser")->pixmap().isNull());
    }

    // The checks run in the order name, empty passwords, old password, confirmation, and the first
    // that fails gives the only warning. The last column is where the focus must be afterwards: a
    // bad name or old password draws it to that box, while the other two warnings leave it in the
    // e-mail box.
    void checksBeforeSending_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focus");
        const QString noName = QStringLiteral("姓名不能为空，请输入。");
        const QString emptyPassword = QStringLiteral("旧口令、新口令、确认口令都不能为空，请输入。");
        const QString wrongOld = QStringLiteral("旧口令输入不正确。");
        const QString mismatch = QStringLiteral("新口令、确认口令不相同，请重新输入。");
        QTest::newRow("empty name") << ""
                                    << "pw1"
                                    << "pw1"
                                    << "pw1" << noName << "ename";
        // Everything is empty here, so the name's warning shows that it is checked first.
        QTest::newRow("empty name comes first") << ""
                                                << ""
                                                << ""
                                                << "" << noName << "ename";
        QTest::newRow("empty old password") << "李四"
                                            << ""
                                            << "pw1"
                                            << "pw1" << emptyPassword << "eemail";
        QTest::newRow("empty confirmation") << "李四"
                                            << "pw1"
                                            << "pw1"
                                            << "" << emptyPassword << "eemail";
        // The old password is compared with the session's pw1 letter by letter, so PW1 is wrong.
        QTest::newRow("old password in other case") << "李四"
                                                    << "PW1"
                                                    << "pw1"
                                                    << "pw1" << wrongOld << "eOldPasswd";
        // A name of blanks counts as a name. The wrong old password is there to show that the
        // check got past it.
        QTest::newRow("blank name passes") << "   "
                                           << "bad"
                                           << "pw1"
                                           << "pw1" << wrongOld << "eOldPasswd";
        // The confirmation still holds the pw1 filled in by the reading, which no longer matches
        // "neu".
        QTest::newRow("only the new password changed") << "李四"
                                                       << "pw1"
                                                       << "neu"
                                                       << "pw1" << mismatch << "eemail";
    }

    void checksBeforeSending() {
        QFETCH(QString, name);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, warning);
        QFETCH(QString, focus);
        openFullProfile();
        guitest::named<QLineEdit>(form, "ename")->setText(name);
        guitest::named<QLineEdit>(form, "eOldPasswd")->setText(oldPassword);
        guitest::named<QLineEdit>(form, "eNewPasswd")->setText(newPassword);
        guitest::named<QLineEdit>(form, "eOkPasswd")->setText(confirmation);
        // All four boxes were set after the reading, which would otherwise have overwritten them.
        guitest::named<QToolButton>(form, "SpeedButton1")->click();

        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown[0].text, warning);
        QCOMPARE(shown[0].caption, QStringLiteral("Quorvel云客户端"));
        QVERIFY(shown[0].icon == widgets::MessageIcon::Warning);
        QCOMPARE(form->focusWidget()->objectName(), focus);
        // A failed check ends the handler before anything is sent, and the window stays open for
        // another try.
        QVERIFY(service->requestsTo("/v1/update").empty());
        QVERIFY(form->isVisible());
    }

    void savesTheProfile_data() {
        QTest::addColumn<QString>("newPassword");
        QTest::newRow("unchanged") << "pw1";
        // The blank inside the new password has to reach the service unchanged.
        QTest::newRow("new password") << "neu 2";
    }

    void savesTheProfile() {
        QFETCH(QString, newPassword);
        service->route("/v1/update", ScriptedAnswer::ok(makePacket({"status", "k"}, {{"1", "KEY2"}})));
        // Fixes the date format, so that the birthday is sent as 2/15/1990 on any machine. Set
        // before the window reads the profile.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const auto systemLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        openFullProfile();
        guitest::named<QLineEdit>(form, "eNewPasswd")->setText(newPassword);
        guitest::named<QLineEdit>(form, "eOkPasswd")->setText(newPassword);
        guitest::named<QToolButton>(form, "SpeedButton1")->click();

        const auto requests = service->requestsTo("/v1/update");
        QCOMPARE(requests.size(), 1u);
        // The channel sends the fields in UTF-8, as the service reads them.
        const std::string password = newPassword.toStdString();
        // Even an unchanged password is sent, as both oldpass and newpass. Sex goes out as the
        // index in its list.
        QCOMPARE(requests[0].formFields(), (Fields{{"k", "KEY1"},
                                                   {"oldpass", "pw1"},
                                                   {"newpass", password},
                                                   {"name", "李四"},
                                                   {"sex", "1"},
                                                   {"birthday", "2/15/1990"},
                                                   {"email", "li@example.cn"},
                                                   {"address", "北京市"}}));
        // The answer brings a new key, which replaces KEY1. The password is the one just sent, so
        // the next save is checked against it.
        QCOMPARE(intf.Key, std::string("KEY2"));
        QCOMPARE(intf.Password, password);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(!form->isVisible());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // Status 0 is a refusal, and the service's msg goes into the warning between brackets. The
    // typed password stays in its box, but the session keeps the old one, so a second try still
    // has to give pw1 as the old password.
    void refusedUpdateKeepsTheWindowAndTheSession() {
        service->route("/v1/update",
                       ScriptedAnswer::ok(makePacket({"status", "msg"}, {{"0", "邮件地址无效"}})));
        openFullProfile();
        guitest::named<QLineEdit>(form, "eNewPasswd")->setText(QStringLiteral("neu"));
        guitest::named<QLineEdit>(form, "eOkPasswd")->setText(QStringLiteral("neu"));
        guitest::named<QToolButton>(form, "SpeedButton1")->click();

        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown[0].text, QStringLiteral("用户信息修改失败(邮件地址无效)。"));
        QVERIFY(shown[0].icon == widgets::MessageIcon::Warning);
        QVERIFY(form->isVisible());
        QCOMPARE(guitest::named<QLineEdit>(form, "eNewPasswd")->text(), QStringLiteral("neu"));
        QCOMPARE(intf.Key, std::string("KEY1"));
        QCOMPARE(intf.Password, std::string("pw1"));
    }

    void cancelAndCloseSendNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "SpeedButton2";
        QTest::newRow("close") << "SpeedButton3";
    }

    void cancelAndCloseSendNothing() {
        QFETCH(QString, button);
        openFullProfile();
        form->findChild<QToolButton*>(button)->click();
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QVERIFY(!form->isVisible());
        // The one request is the reading of the profile when the window opened; neither button
        // adds another.
        QCOMPARE(service->requests().size(), 1u);
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // Names the request that is held back, so the window disappears either while its profile is
    // being read or while its picture is loading.
    void windowDestroyedWhileItsDataIsOnTheWay_data() {
        QTest::addColumn<QString>("heldPath");
        QTest::newRow("profile") << "/v1/basic";
        QTest::newRow("picture") << "/face.jpg";
    }

    void windowDestroyedWhileItsDataIsOnTheWay() {
        QFETCH(QString, heldPath);
        std::promise<void> release;
        // Shared, so that each handler can keep its own copy and wait on the same release.
        const std::shared_future<void> released = release.get_future().share();
        bool releasedYet = false;
        // If a check fails early, a handler may still be waiting. The guard lets it go, and the
        // flag prevents a second release, which would throw.
        const auto letGo = qScopeGuard([&] {
            if (!releasedYet) release.set_value();
        });
        // Only the path under test waits for the release; the other is answered at once, so the
        // picture case gets as far as asking for the picture.
        const auto answerFor = [&](const std::string& path, ScriptedAnswer answer) {
            if (heldPath.toStdString() != path) return service->route(path, answer);
            service->route(path, [released, answer](const RecordedRequest&) {
                released.wait();
                return answer;
            });
        };
        answerFor("/v1/basic", ScriptedAnswer::ok(profile({service->baseUrl() + "/face.jpg", "李四", "1",
                                                           "19900215", "li@example.cn", "北京市"})));
        answerFor("/face.jpg", ScriptedAnswer::ok(jpeg(), "image/jpeg"));

        // The test takes the window over, so cleanup has nothing left to delete. The guarded
        // pointer turns null when the window is destroyed, which is what the wait below looks for.
        QPointer<TcUserBasicForm> window = form.release();
        QTimer destroyer;
        connect(&destroyer, &QTimer::timeout, this, [&] {
            // Waits until the service has received the held request, so the window is destroyed
            // while that request is really on its way. Once the window is gone, further ticks do
            // nothing.
            if (!window || service->requestsTo(heldPath.toStdString()).empty()) return;
            delete window.data();
            // The answer is let go only after the window has been destroyed, so it has nowhere to
            // arrive.
            release.set_value();
            releasedYet = true;
        });
        destroyer.start(5);
        // Not opened through open(), since the window may be deleted while it reads. The queued
        // reading runs in the waiting loop on the next line.
        window->show();
        QTRY_VERIFY(window.isNull());
        destroyer.stop();
        // The picture threads end in their own time. Only then are their last posted events
        // delivered, so a result meant for the vanished window would show up here.
        QTRY_COMPARE(TWebImagesThread::Running(), 0);
        QCoreApplication::sendPostedEvents();
        // With the window gone before its profile arrived, nobody may ask for the picture that the
        // profile names.
        if (heldPath == "/v1/basic") QVERIFY(service->requestsTo("/face.jpg").empty());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }
};

// Message boxes are recorded before any window exists, so no warning can block the run. The
// session is built on the feedback object and the suite on the session, and they are destroyed in
// the opposite order.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    widgets::recordMessageBoxes();
    WindowRequestFeedback requestFeedback;
    TcIntf intf{requestFeedback};
    UserBasicFormTest test(intf);
    const int failures = QTest::qExec(&test, argc, argv);
    return failures == 0 ? 0 : 1;
}

#include "UserBasicFormTest.moc"
