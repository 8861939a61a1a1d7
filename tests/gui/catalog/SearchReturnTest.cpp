// The search box and the return button of the main window, against the fake service: what is searched,
// which rows come back, the pages stepped through, and the restart that brings the login back.
#include "ClientWindows.h"
#include "FakeService.h"
#include "Gate.h"
#include "GuiTestKit.h"
#include "ItemViewText.h"
#include "Packets.h"
#include "RequestWatch.h"
#include "app/QvlApplication.h"
#include "app/WindowRequestFeedback.h"
#include "app/cMainUnit.h"
#include "catalog/CatalogList.h"
#include "catalog/CatalogTree.h"
#include "catalog/PlainPanel.h"
#include "catalog/TileButton.h"
#include "catalog/cCatalogUnit.h"
#include "platform/Desktop.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace testsupport;
using Rows = std::vector<std::vector<std::string>>;
using Fields = std::vector<std::pair<std::string, std::string>>;

namespace {

const QString kNoRight = QStringLiteral("对不起，您没有权限使用本次服务。");

// Points at a local of main(), set before the tests run, so it is valid only while they do.
guitest::RecordingDesktop* desktop = nullptr;

// Each row needs its three cells in this order, as hits() builds them.
std::string itemPacket(const Rows& rows) {
    return makePacket({"id", "purl", "name"}, rows);
}

// `count` rows named prefix1, prefix2, ...; the first is a header row when `header` is set.
Rows hits(const std::string& prefix, int count, bool header = false) {
    Rows rows;
    // A header has the id "0" but still uses up a number: hits("课", 3, true) gives the ids 0, 2, 3
    // and the names 课1, 课2, 课3.
    for (int i = 1; i <= count; ++i)
        rows.push_back({header && i == 1 ? "0" : std::to_string(i), "P" + std::to_string(i),
                        prefix + std::to_string(i)});
    return rows;
}

QAbstractButton* tileButton(const QScrollArea* box, int index) {
    // Direct children only, so that panels nested inside a tile do not shift the index; at() needs
    // an index that exists.
    const auto tiles = box->widget()->findChildren<PlainPanel*>(Qt::FindDirectChildrenOnly);
    return tiles.at(index)->findChild<TileButton*>();
}

// Clicks the middle of `target` through its top-level window, so the click takes the path of a learner's
// click from the window system down to the widget, and that path is on the stack while the click is handled.
void clickThroughWindow(QWidget* target) {
    QWidget* top = target->window();
    // The click goes to the native window, which expects a point in its own coordinates, hence the
    // way through global ones. The window must have been shown, or windowHandle() may be null.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      top->mapFromGlobal(target->mapToGlobal(target->rect().center())));
}

QStringList column(const QTreeWidget* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

class SearchReturnTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> service;
    // Holds the answers a test routes through it until the test opens it.
    std::unique_ptr<Gate> gate;
    WindowRequestFeedback requestFeedback;
    std::unique_ptr<TcIntf> intf;
    std::unique_ptr<TcMainForm> mainForm;

    // How the client starts: SignedIn logs in and gets the rooms passed to startClient, NoRoom
    // logs in and gets an empty room list, FreeTrial presses SpeedButton1 in the login window
    // instead of ButtonOk.
    enum class Session { SignedIn, NoRoom, FreeTrial };

    // Routes the login and room answers, then builds the main window, whose construction runs the
    // modal login. The handler for that dialog therefore has to be registered before TcMainForm is
    // made. Afterwards the catalog window exists, and a test can use page() and the named widgets.
    void startClient(Session session, const Rows& rooms = {{"R1", "数学", "", "", "", "1"}}) {
        service->route("/v1/login",
                       ScriptedAnswer::ok(makePacket({"status", "name", "k"}, {{"0", "张三", "KEY1"}})));
        service->route("/v1/room",
                       ScriptedAnswer::ok(makePacket({"rid", "rname", "face", "summary", "enddate", "status"},
                                                     session == Session::NoRoom ? Rows{} : rooms)));
        guitest::whenModal<TcLoginForm>([session](TcLoginForm& login) {
            guitest::named<QLineEdit>(login, "eUser")->setText(QStringLiteral("alice"));
            guitest::named<QLineEdit>(login, "ePasswd")->setText(QStringLiteral("pw1"));
            QTest::mouseClick(session == Session::FreeTrial
                                  ? guitest::named<QToolButton>(login, "SpeedButton1")
                                  : guitest::named<QToolButton>(login, "ButtonOk"),
                              Qt::LeftButton);
        });
        mainForm = std::make_unique<TcMainForm>(*intf);
        QVERIFY(guitest::catalogWindow());
    }

    // 0 is the room page, 1 the course page, 2 the list of items or hits.
    int page() const {
        return guitest::named<QStackedWidget>(guitest::catalogWindow(), "PageControl1")->currentIndex();
    }

    void pressReturn() {
        QTest::mouseClick(guitest::named<QToolButton>(mainForm, "ButtonReturn"), Qt::LeftButton);
    }

    // Presses the return button inside the application's loop; true when the client then ended itself.
    bool returnEndsTheClient() {
        // Queued, so that the press happens once exec() runs; an exit asked for before that would
        // be lost.
        QTimer::singleShot(0, mainForm.get(), [this] { pressReturn(); });
        // Ends a client that stays open after 5 seconds with code 1, so the result is false rather
        // than a test that hangs.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        return QCoreApplication::exec() == 0 && mainForm->Terminated();
    }

private slots:
    void init() {
        service = std::make_unique<FakeService>();
        gate = std::make_unique<Gate>();
        // Empty lists by default: a test routes again just the paths whose rows it looks at.
        for (const char* path : {"/v1/catalog", "/v1/course", "/v1/free", "/v1/search"})
            service->route(path, ScriptedAnswer::ok(itemPacket({})));
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service->baseUrl()));
        // Built after the address is in the environment, and anew for each test, as the service is
        // new too.
        intf = std::make_unique<TcIntf>(requestFeedback);
        desktop->started.clear();
        widgets::takeRecordedMessageBoxes();
    }

    void cleanup() {
        // Opened first, so that an answer still held after a failed test is let go before the
        // service is destroyed. The main window is built on *intf and goes before it.
        gate->open();
        mainForm.reset();
        intf.reset();
        service.reset();
    }

    // An empty keyword means that no request may be sent, an empty warning that no message box may
    // appear. The blank rows expect neither; the two rows without the right to search expect the
    // warning alone.
    void search_data() {
        QTest::addColumn<int>("session");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enter"); // Enter in the box rather than a click of the button
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QString>("warning");
        const int signedIn = int(Session::SignedIn);
        QTest::newRow("blanks only") << signedIn << QStringLiteral("   ") << false << QByteArray()
                                     << QString();
        QTest::newRow("blanks and control characters, Enter")
            << signedIn << QStringLiteral(" \t ") << true << QByteArray() << QString();
        // The blanks stay in the keyword that is sent, though the title and the path show the word
        // trimmed.
        QTest::newRow("blanks around the word are sent")
            << signedIn << QStringLiteral("  数学 ") << false << QByteArray("  数学 ") << QString();
        QTest::newRow("Enter searches")
            << signedIn << QStringLiteral("代数") << true << QByteArray("代数") << QString();
        QTest::newRow("no room") << int(Session::NoRoom) << QStringLiteral("代数") << false << QByteArray()
                                 << kNoRight;
        // Enter does not go through the button, so the right has to be checked on this way too.
        QTest::newRow("free trial, Enter with the button disabled")
            << int(Session::FreeTrial) << QStringLiteral("代数") << true << QByteArray() << kNoRight;
    }

    void search() {
        QFETCH(int, session);
        QFETCH(QString, text);
        QFETCH(bool, enter);
        QFETCH(QByteArray, keyword);
        QFETCH(QString, warning);
        service->route("/v1/search", ScriptedAnswer::ok(itemPacket(hits("课", 12, true))));
        startClient(Session(session));
        // What the window shows before the search, to prove further down that a refused search
        // changes nothing. The free trial may have loaded its items already, so its requests are
        // compared with a count and not with zero.
        const int pageBefore = page();
        const QString pathBefore = guitest::named<QLabel>(mainForm, "LabelMyInfo")->text();
        const int freeRequests = int(service->requestsTo("/v1/free").size());
        // Shows that Enter did reach the box, so that a search that was not sent was refused and
        // not simply never asked for.
        QSignalSpy returnPressed(guitest::named<QLineEdit>(mainForm, "eSearch"), &QLineEdit::returnPressed);

        guitest::named<QLineEdit>(mainForm, "eSearch")->setText(text);
        if (enter)
            QTest::keyClick(guitest::named<QLineEdit>(mainForm, "eSearch"), Qt::Key_Return);
        else
            guitest::named<QToolButton>(mainForm, "ButtonSearch")->click();

        QCOMPARE(returnPressed.count(), enter ? 1 : 0);
        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(int(shown.size()), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty()) QCOMPARE(shown[0].text, warning);
        const auto sent = service->requestsTo("/v1/search");
        QCOMPARE(sent.size(), keyword.isEmpty() ? 0u : 1u);
        const CatalogList* list = guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog");
        if (keyword.isEmpty()) {
            QCOMPARE(page(), pageBefore);
            QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(), pathBefore);
            QCOMPARE(int(service->requestsTo("/v1/free").size()), freeRequests);
            return;
        }
        // No room was opened, yet the request names R1, the first and only room of the default
        // list.
        QCOMPARE(sent[0].formFields(),
                 (Fields{{"k", "KEY1"}, {"rid", "R1"}, {"keyword", keyword.toStdString()}}));
        QCOMPARE(page(), 2);
        // The first row is the header and has no number; the 11 hits after it count from 01,
        // although their ids run from 2 to 12.
        QCOMPARE(column(list, 0),
                 (QStringList{"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"}));
        // A header stands flush left, an item is indented by five blanks.
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("课1"));
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("     课2"));
        // The page title and the path name the search; the tree is left as it was.
        QCOMPARE(guitest::named<CatalogTree>(guitest::catalogWindow(), "TreeView")->topLevelItemCount(), 0);
        QCOMPARE(guitest::catalogWindow()->ListCatalogHint(), QStringLiteral("搜索：") + text.trimmed());
        // The room's place between the arrows is empty, as no room was opened.
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(),
                 QStringLiteral("我的Quorvel(1) ->  -> 搜索：") + text.trimmed());
    }

    // After a course was opened, a search's hits replace its items: the path names the search, not the
    // course, and no course stays marked in the tree, which otherwise stays as it was.
    void searchAfterACourseNamesTheSearch() {
        service->route("/v1/catalog", ScriptedAnswer::ok(makePacket({"id", "name", "num", "image"},
                                                                    {{"57", "代数", "24", ""}})));
        service->route("/v1/course", ScriptedAnswer::ok(itemPacket(hits("课", 3))));
        service->route("/v1/search", ScriptedAnswer::ok(itemPacket(hits("题", 2))));
        startClient(Session::SignedIn);
        // The first click opens room R1, the second course 57, so the path has all three places
        // filled. Its numbers are the count of rooms, the count of courses in the room and the
        // course's num column.
        tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxRoomList"), 0)->click();
        tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList"), 0)->click();
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(),
                 QStringLiteral("我的Quorvel(1) -> 数学(1) -> 代数(24)"));

        guitest::named<QLineEdit>(mainForm, "eSearch")->setText(QStringLiteral(" 方程 "));
        guitest::named<QToolButton>(mainForm, "ButtonSearch")->click();
        // Neither hit is a header here, so both are indented.
        QCOMPARE(column(guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog"), 1),
                 (QStringList{"     题1", "     题2"}));
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(),
                 QStringLiteral("我的Quorvel(1) -> 数学(1) -> 搜索：方程"));
        QCOMPARE(guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog")->toolTip(),
                 QStringLiteral("搜索：方程"));
        const CatalogTree* tree = guitest::named<CatalogTree>(guitest::catalogWindow(), "TreeView");
        // The room's branch with its one course is still there; only the selection is gone.
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        QVERIFY(tree->selectedItems().isEmpty());
    }

    // A path too long for the room left of 返回 gives up its beginning: its end, the current place, stays in
    // view, the label stops short of the button, and its tooltip holds the whole path.
    void longPathStopsShortOfTheReturnButton() {
        const std::string room = std::string("高中数学") + "高中数学高中数学高中数学高中数学高中数学";
        const std::string course =
            std::string("不等式与不等式组") + "的解法与应用不等式与不等式组的解法与应用";
        service->route("/v1/catalog", ScriptedAnswer::ok(makePacket({"id", "name", "num", "image"},
                                                                    {{"57", course, "24", ""}})));
        service->route("/v1/course", ScriptedAnswer::ok(itemPacket(hits("课", 3))));
        startClient(Session::SignedIn, {{"R1", room, "", "", "", "1"}});
        tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxRoomList"), 0)->click();
        tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList"), 0)->click();

        const QString whole = QStringLiteral("我的Quorvel(1) -> ") + QString::fromStdString(room) +
                              QStringLiteral("(1) -> ") + QString::fromStdString(course) +
                              QStringLiteral("(24)");
        const QLabel* label = guitest::named<QLabel>(mainForm, "LabelMyInfo");
        QCOMPARE(label->toolTip(), whole);
        QVERIFY(label->text().startsWith(u'…'));
        // mid(1) drops the ellipsis; what remains must be an unbroken tail of the whole path.
        QVERIFY(whole.endsWith(label->text().mid(1)));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QVERIFY(label->geometry().right() < guitest::named<QToolButton>(mainForm, "ButtonReturn")->x());

        // Twice back, from items to courses to rooms. The path is short again, so the same label
        // shows it whole, without an ellipsis left from before.
        pressReturn();
        pressReturn();
        QCOMPARE(label->text(), QStringLiteral("我的Quorvel(1)"));
        QCOMPARE(label->toolTip(), label->text());
    }

    // The hits of a search are numbered in the column a course's items use, sized to their widest number.
    void numbersOfManyHitsShowWhole() {
        // Without a header row the numbers reach 990, three digits instead of two.
        service->route("/v1/search", ScriptedAnswer::ok(itemPacket(hits("课", 990))));
        startClient(Session::SignedIn);
        guitest::named<QLineEdit>(mainForm, "eSearch")->setText(QStringLiteral("课"));
        guitest::named<QToolButton>(mainForm, "ButtonSearch")->click();
        const CatalogList* list = guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog");
        QCOMPARE(list->topLevelItemCount(), 990);
        for (int row = 0; row < 990; ++row) {
            const QModelIndex number = list->model()->index(row, 0);
            QVERIFY2(guitest::showsWholeText(list, number), qPrintable(number.data().toString()));
        }
    }

    // A search from the room page, then the return button: courses, rooms, and a new client.
    void returnStepsBackThenRestarts() {
        startClient(Session::SignedIn);
        guitest::named<QLineEdit>(mainForm, "eSearch")->setText(QStringLiteral("代数"));
        guitest::named<QToolButton>(mainForm, "ButtonSearch")->click();
        QCOMPARE(page(), 2);
        // Going back uses what is already loaded: the count must not grow over the two steps.
        const std::size_t requests = service->requests().size();

        pressReturn();
        QCOMPARE(page(), 1);
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(),
                 QStringLiteral("我的Quorvel(1) -> "));
        pressReturn();
        QCOMPARE(page(), 0);
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(), QStringLiteral("我的Quorvel(1)"));
        // The first two presses restart nothing; it takes the third, on the room page.
        QVERIFY(desktop->started.empty());
        QCOMPARE(service->requests().size(), requests);

        QVERIFY(returnEndsTheClient());
        QCOMPARE(desktop->started.size(), 1u);
        // The new client is this same program, started without arguments.
        QCOMPARE(desktop->started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(desktop->started[0].arguments, QStringList());
    }

    void freeTrialRestartsFromAnyPage_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("catalog") << 2;
        QTest::newRow("courses") << 1;
        QTest::newRow("rooms") << 0;
    }

    void freeTrialRestartsFromAnyPage() {
        QFETCH(int, page);
        startClient(Session::FreeTrial);
        // The page is set directly, as a free trial's return button is to restart from each of
        // them at once instead of stepping back.
        guitest::named<QStackedWidget>(guitest::catalogWindow(), "PageControl1")->setCurrentIndex(page);
        QVERIFY(returnEndsTheClient());
        QCOMPARE(desktop->started.size(), 1u);
        QCOMPARE(desktop->started[0].arguments, QStringList());
    }

    // A course tile is clicked and, while its items are held, the return button goes back twice and another
    // room is opened: the clicked tile is freed while its own click is still being handled.
    void roomOpenedWhileACourseLoads() {
        // The handlers keep a plain pointer: the gate is replaced in init(), after cleanup() has
        // destroyed the service that uses it.
        Gate* held = gate.get();
        service->route("/v1/catalog", [](const RecordedRequest& request) {
            // R1 has two courses and any other room one, so the tiles left at the end tell whose
            // list is shown.
            const Rows courses = request.field("rid") == "R1"
                                     ? Rows{{"57", "代数", "24", ""}, {"58", "几何", "12", ""}}
                                     : Rows{{"61", "听力", "3", ""}};
            return ScriptedAnswer::ok(makePacket({"id", "name", "num", "image"}, courses));
        });
        service->route("/v1/course", [held](const RecordedRequest&) {
            held->pass();
            return ScriptedAnswer::ok(itemPacket(hits("课", 3)));
        });
        startClient(Session::SignedIn, {{"R1", "数学", "", "", "", "1"}, {"R2", "英语", "", "", "", "1"}});
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm.get()));
        clickThroughWindow(
            tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxRoomList"), 0));
        QCOMPARE(page(), 1);

        QAbstractButton* course =
            tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList"), 0);
        bool clickReturned = false;
        bool freedInsideItsClick = false;
        // True only if the tile is destroyed before clickThroughWindow(course) below has returned.
        connect(course, &QObject::destroyed, this, [&] { freedInsideItsClick = !clickReturned; });
        // Runs once the first course request has come in, which is while the click on the tile
        // still waits for its answer. The steps therefore happen inside that click.
        guitest::whenRequested(*service, "/v1/course", 1, mainForm.get(), [&] {
            clickThroughWindow(guitest::named<QToolButton>(mainForm, "ButtonReturn"));
            clickThroughWindow(guitest::named<QToolButton>(mainForm, "ButtonReturn"));
            QCOMPARE(page(), 0);
            // Runs once the room's load waits for its turn behind the held course request.
            QTimer::singleShot(0, mainForm.get(), [held] { held->open(); });
            // The gate's opening is queued before this click because the click itself waits for
            // the room's courses, which come only after the held answer.
            clickThroughWindow(
                tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxRoomList"), 1));
        });
        clickThroughWindow(course);
        clickReturned = true;

        QVERIFY(freedInsideItsClick);
        const auto seen = service->requests();
        // The course request came first and the room's list after it, with nothing sent in
        // between.
        QCOMPARE(seen.at(seen.size() - 2).target, std::string("/v1/course"));
        QCOMPARE(seen.at(seen.size() - 2).field("sid"), std::string("57"));
        QCOMPARE(seen.back().target, std::string("/v1/catalog"));
        QCOMPARE(seen.back().field("rid"), std::string("R2"));
        QCOMPARE(page(), 1);
        const auto tiles = guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList")
                               ->widget()
                               ->findChildren<PlainPanel*>();
        // One tile, not the two of R1: the courses of the room left behind are gone.
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(
            tileButton(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList"), 0)->toolTip(),
            QStringLiteral("听力(3)"));
        QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(),
                 QStringLiteral("我的Quorvel(2) -> 英语(1)"));
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // A second search, or the return button and a second search, while the first answer is held: the list
    // holds the second answer only.
    void laterSearchReplacesAnEarlierOne_data() {
        QTest::addColumn<bool>("returnMeanwhile");
        QTest::newRow("search again") << false;
        QTest::newRow("return, then search again") << true;
    }

    void laterSearchReplacesAnEarlierOne() {
        QFETCH(bool, returnMeanwhile);
        Gate* held = gate.get();
        // Just the search for 甲 is held. Its 5 rows against the 2 of 乙 show which answer fills the
        // list.
        service->route("/v1/search", [held](const RecordedRequest& request) {
            const bool first = request.field("keyword") == "甲";
            if (first) held->pass();
            return ScriptedAnswer::ok(itemPacket(first ? hits("甲", 5) : hits("乙", 2)));
        });
        startClient(Session::SignedIn);
        // Set up before the first search is clicked, as that click returns only after its answer
        // has been dealt with.
        guitest::whenRequested(*service, "/v1/search", 1, mainForm.get(), [&] {
            if (returnMeanwhile) pressReturn();
            QTimer::singleShot(0, mainForm.get(), [held] { held->open(); });
            guitest::named<QLineEdit>(mainForm, "eSearch")->setText(QStringLiteral("乙"));
            guitest::named<QToolButton>(mainForm, "ButtonSearch")->click();
        });
        guitest::named<QLineEdit>(mainForm, "eSearch")->setText(QStringLiteral("甲"));
        guitest::named<QToolButton>(mainForm, "ButtonSearch")->click();

        // Both searches did reach the service, so the list is right because the first answer was
        // passed over, not because it was never asked for.
        QStringList keywords;
        for (const RecordedRequest& request : service->requestsTo("/v1/search"))
            keywords << QString::fromStdString(request.field("keyword"));
        QCOMPARE(keywords, (QStringList{"甲", "乙"}));
        QCOMPARE(column(guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog"), 1),
                 (QStringList{"     乙1", "     乙2"}));
        QCOMPARE(page(), 2);
    }
};

int main(int argc, char** argv) {
    // QvlApplication gets arguments of its own, while the command line of the test run goes to
    // QTest.
    guitest::ClientArguments arguments("search_tests");
    QvlApplication app(arguments.argc(), arguments.argv());
    widgets::recordMessageBoxes();
    guitest::RecordingDesktop recording;
    desktop = &recording;
    platform::setDesktop(&recording);
    SearchReturnTest test;
    const int failures = QTest::qExec(&test, argc, argv);
    // recording is a local and is destroyed at the end of main(), so the pointer is withdrawn
    // first.
    platform::setDesktop(nullptr);
    // An exit status keeps only the low 8 bits, so a raw count of 256 failures would look like
    // success.
    return failures == 0 ? 0 : 1;
}

#include "SearchReturnTest.moc"
