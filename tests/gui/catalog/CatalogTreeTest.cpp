// Page 2 of the catalog window: the tree after a course click, the numbered item list, header rows, the
// free trial, clicks in the tree, playing a row and loads that overlap.
#include "catalog/CatalogTree.h"
#include "CatalogWindowFixture.h"
#include "FakeService.h"
#include "Gate.h"
#include "GuiTestKit.h"
#include "ItemViewText.h"
#include "Packets.h"
#include "RequestWatch.h"
#include "app/WindowRequestFeedback.h"
#include "catalog/CatalogList.h"
#include "catalog/HeaderRowDelegate.h"
#include "catalog/PlayerHandOff.h"
#include "catalog/TileButton.h"
#include "catalog/cCatalogUnit.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace testsupport;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Cells are matched to the columns by position, so a row is written as id, play key, name. A row
// may be shorter than the header, which rowsWithMissingFields uses.
std::string itemPacket(const Rows& rows) {
    return makePacket({"id", "purl", "name"}, rows);
}

// `count` rows named 课1, 课2, ... with play keys P1, P2, ...; the rows at `headers` are header rows.
Rows items(int count, const QList<int>& headers = {}) {
    // Positions in `headers` count from 1, like the names. A header gets id 0 but keeps its place
    // in the sequence: items(3, {1}) gives the ids 0, 1002, 1003 and the keys P1, P2, P3.
    Rows rows;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back({headers.contains(i) ? "0" : std::to_string(1000 + i), "P" + n, "课" + n});
    }
    return rows;
}

// Reads top-level items only, which covers the flat item list; children of a tree node are not
// visited.
QStringList column(const QTreeWidget* tree, int column) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

// The pairs keep the order in which they were sent, so a comparison also fails on a swapped, extra
// or repeated field.
std::vector<std::pair<std::string, std::string>> fields(const RecordedRequest& request) {
    return request.formFields();
}

} // namespace

// Drives the real window against a scripted service. A case first routes the answers, then opens
// the form, room or course, clicks, and compares the requests sent with what the tree, the list
// and the host show. Routes have to be in place before the click that asks for them. The session
// lives through the whole run, while init() and cleanup() surround each data row.
class CatalogTreeTest : public QObject, guitest::CatalogWindowFixture {
    Q_OBJECT

    void open() { openForm(); }

    // Opens room 数学 with the courses 代数(24), 几何(12) and 函数(6), ids 57, 007 and 9.
    void openRoom() {
        // Both answers are routed before the form opens and the room tile is clicked. One room and
        // three courses are what the counts (1) and (3) in the expected path come from.
        service->route("/v1/room",
                       ScriptedAnswer::ok(makePacket({"rid", "rname", "face", "summary", "enddate", "status"},
                                                     {{"R1", "数学", "", "", "", "1"}})));
        // A course caption is the name with `num` in brackets: 代数 and 24 become 代数(24). The id 007
        // has leading zeros on purpose, as the tree and the request are expected to carry 7.
        service->route("/v1/catalog",
                       ScriptedAnswer::ok(makePacket(
                           {"id", "name", "num", "image"},
                           {{"57", "代数", "24", ""}, {"007", "几何", "12", ""}, {"9", "函数", "6", ""}})));
        open();
        tileButton(guitest::named<QScrollArea>(form, "BoxRoomList"), 0)->click();
    }

    // Opens the course at `index` of room 数学, whose every course has the items `courseItems`.
    void openCourse(int index, const std::string& courseItems = itemPacket(items(3))) {
        // The route ignores the course id, so a case that needs different rows for a second course
        // sets a new route after this call or uses openRoom() with its own handler.
        service->route("/v1/course", ScriptedAnswer::ok(courseItems));
        openRoom();
        tileButton(guitest::named<QScrollArea>(form, "BoxCourseList"), index)->click();
    }

    // Only direct children of the box's content widget count as tiles; a recursive search would
    // also return the widgets inside a tile and shift the index. The index must exist, since at()
    // does not check it in release builds.
    static QAbstractButton* tileButton(QScrollArea* box, int index) {
        QList<QWidget*> tiles = box->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        return tiles.at(index)->findChild<TileButton*>();
    }

    // Item views take mouse events on their viewport, and visualItemRect() is in viewport
    // coordinates. The node's parent has to be expanded, because a node under a collapsed parent
    // has no rectangle to aim at.
    void clickNode(QTreeWidgetItem* node) {
        QTest::mouseClick(guitest::named<CatalogTree>(form, "TreeView")->viewport(), Qt::LeftButton, {},
                          guitest::named<CatalogTree>(form, "TreeView")->visualItemRect(node).center());
    }

    // Aims 5 pixels above the lower edge of the viewport, which is blank only while the tree is
    // short enough not to reach it.
    void clickBelowTheNodes() {
        QTest::mouseClick(
            guitest::named<CatalogTree>(form, "TreeView")->viewport(), Qt::LeftButton, {},
            QPoint(20, guitest::named<CatalogTree>(form, "TreeView")->viewport()->height() - 5));
    }

    // The events of a double-click as the window system delivers them: press, release, double-click, release.
    static void doubleClick(QWidget* viewport, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // The first click is a complete click of its own, so code that reacts to clicks and code
        // that reacts to double-clicks both get their event. That is what the cases counting loads
        // and plays depend on.
        QTest::mouseClick(viewport, button, {}, at);
        QTest::mouseDClick(viewport, button, {}, at);
        QTest::mouseRelease(viewport, button, {}, at);
    }

    // `row` counts from 0 and includes header rows, unlike the numbers shown in column 0 and the
    // positions given to items().
    void doubleClickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
        QTreeWidgetItem* item = guitest::named<CatalogList>(form, "ListCatalog")->topLevelItem(row);
        doubleClick(guitest::named<CatalogList>(form, "ListCatalog")->viewport(),
                    guitest::named<CatalogList>(form, "ListCatalog")->visualItemRect(item).center(), button);
    }

    // Lists the ids in the order of the requests and keeps repeats, so a reload of the same course
    // shows up as 9, 9.
    QStringList requestedCourses() const {
        QStringList ids;
        for (const RecordedRequest& request : service->requestsTo("/v1/course"))
            ids << QString::fromStdString(request.field("sid"));
        return ids;
    }

private slots:
    // One session serves all cases, so fields that a case changes on `intf` outlive it unless they
    // are set again before the next one.
    void initTestCase() { makeSession(); }

    void cleanupTestCase() { intf.reset(); }

    void init() {
        makeServiceAndDock({780, 450});
        // A new host per data row starts with an empty path and nothing played; the cases compare
        // its whole `played` list, so an entry left from before would fail them.
        host = std::make_unique<guitest::FakeCatalogHost>(*intf);
        // Status 0 stands for a signed-in user here; the "not signed in" row of
        // doubleClickPlaysANumberedRow uses an empty one.
        intf->Status = "0";
        // The name is kept as GBK bytes, and the login warning is expected to show it as readable
        // text.
        intf->DisplayName = gbkOf("张三");
        // Drops boxes recorded earlier, so that a case counts only its own.
        widgets::takeRecordedMessageBoxes();
    }

    void cleanup() { tearDown(); }

    void courseClickBuildsTheTree_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("sid");
        QTest::addColumn<QString>("title");
        QTest::newRow("course 57") << 0 << QStringLiteral("57") << QStringLiteral("代数(24)");
        // The answer gives this course the id 007, so the row proves that the leading zeros are
        // gone by the time the request is built.
        QTest::newRow("course 007 sent as 7") << 1 << QStringLiteral("7") << QStringLiteral("几何(12)");
    }

    void courseClickBuildsTheTree() {
        QFETCH(int, tile);
        QFETCH(QString, sid);
        QFETCH(QString, title);
        openCourse(tile);

        QCOMPARE(guitest::named<QStackedWidget>(form, "PageControl1")->currentIndex(), 2);
        CatalogTree* tree = guitest::named<CatalogTree>(form, "TreeView");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* room = tree->topLevelItem(0);
        QCOMPARE(room->text(0), QStringLiteral("数学"));
        QVERIFY(room->isExpanded());
        QCOMPARE(catalog::recordOf(room).Id, std::string("R1"));
        // A record holds GBK bytes while the item text is a QString, so the expected text is
        // converted before the two are compared.
        QCOMPARE(catalog::recordOf(room).Value, gbkOf("数学"));
        QStringList captions;
        QStringList ids;
        // Children are expected in the order of the answer, not sorted by caption or id. The
        // record's Value is the whole caption, including the count in brackets.
        for (int i = 0; i < room->childCount(); ++i) {
            captions << room->child(i)->text(0);
            ids << QString::fromStdString(catalog::recordOf(room->child(i)).Id);
            QCOMPARE(catalog::recordOf(room->child(i)).Value, gbkOf(room->child(i)->text(0).toStdString()));
        }
        QCOMPARE(captions, (QStringList{"代数(24)", "几何(12)", "函数(6)"}));
        QCOMPARE(ids, (QStringList{"57", "7", "9"}));

        const auto sent = service->requestsTo("/v1/course");
        // Building the tree and marking the opened course in it must not trigger a second load,
        // hence exactly one request.
        QCOMPARE(sent.size(), 1u);
        QCOMPARE(fields(sent[0]), (std::vector<std::pair<std::string, std::string>>{
                                      {"k", "KEY1"}, {"sid", sid.toStdString()}}));
        QCOMPARE(guitest::named<CatalogList>(form, "ListCatalog")->toolTip(), title);
        // The path is made of the room count, the room with its course count and the course
        // caption: one room and three courses give (1) and (3).
        QCOMPARE(host->path, QStringLiteral("我的Quorvel(1) -> 数学(3) -> ") + title);
        QCOMPARE(guitest::named<CatalogList>(form, "ListCatalog")->topLevelItemCount(), 3);
        // The tree marks the course opened, not the room.
        QCOMPARE(tree->currentItem(), room->child(tile));
        // Qt keeps the current item and the selection separately, so both are checked; the
        // highlight could otherwise stay on another node.
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{room->child(tile)});
        QVERIFY(room->isExpanded());
    }

    // Numbers are padded with zeros to one width per list: one digit for 9 rows, two for 12, three
    // for 100. A header shows no number and uses none up, so around the header in row 7 the count
    // runs 05, blank, 06.
    void rowsAreNumberedByTheRowCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("headers");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("9 rows") << 9 << QList<int>{}
                                << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        QTest::newRow("12 rows with 2 headers")
            << 12 << QList<int>{1, 7}
            << QStringList{"", "01", "02", "03", "04", "05", "", "06", "07", "08", "09", "10"};
        QStringList hundred;
        // Pads to three digits, so 7 becomes 007 and 100 stays as it is.
        for (int i = 1; i <= 100; ++i)
            hundred << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        QTest::newRow("100 rows") << 100 << QList<int>{} << hundred;
    }

    void rowsAreNumberedByTheRowCount() {
        QFETCH(int, count);
        QFETCH(QList<int>, headers);
        QFETCH(QStringList, numbers);
        openCourse(0, itemPacket(items(count, headers)));

        const CatalogList* list = guitest::named<CatalogList>(form, "ListCatalog");
        QCOMPARE(column(list, 0), numbers);
        for (int i = 0; i < count; ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            // The loop counts from 0 and `headers` from 1, hence the + 1.
            const bool header = headers.contains(i + 1);
            const QString name = QStringLiteral("课%1").arg(i + 1);
            // Ordinary names are indented by five blanks that are part of the item text, so other
            // cases that compare column 1 have to include them.
            QCOMPARE(row->text(1), header ? name : QStringLiteral("     ") + name);
            QCOMPARE(row->icon(0).isNull(), header);
            // The id belongs to the position in the answer, not to the number shown: with headers
            // in rows 1 and 7, the row at index 7 has id 1008 and shows 06.
            QCOMPARE(catalog::recordOf(row).Id, header ? std::string("0") : std::to_string(1001 + i));
            // A header keeps its play key in the record; what stops it from playing is its id 0.
            QCOMPARE(catalog::recordOf(row).Value, "P" + std::to_string(i + 1));
        }
    }

    // This system's CJK fonts need more than the 50 pixels the number column starts with for three digits;
    // the column grows to the widest number, so no number is cut to "…", and never gets narrower than 50.
    void numbersShowWhole_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("9 rows") << 9;
        QTest::newRow("100 rows") << 100;
        QTest::newRow("990 rows") << 990;
    }

    void numbersShowWhole() {
        QFETCH(int, count);
        openCourse(0, itemPacket(items(count)));
        const CatalogList* list = guitest::named<CatalogList>(form, "ListCatalog");
        QCOMPARE(list->topLevelItemCount(), count);
        // Checks all rows instead of the last, because in a font with uneven digits the widest
        // number need not be the highest.
        for (int row = 0; row < count; ++row) {
            const QModelIndex number = list->model()->index(row, 0);
            // On failure the message names the number that was cut, which the row count alone
            // would not tell.
            QVERIFY2(guitest::showsWholeText(list, number), qPrintable(number.data().toString()));
        }
        QVERIFY(list->columnWidth(0) >= 50);
        // A single digit fits into the starting width, so here the column must not have grown at
        // all.
        if (count < 10) QCOMPARE(list->columnWidth(0), 50);
    }

    void headerRowsAreDrawnBlueBold() {
        // The using-declarations make the constructors and the protected initStyleOption()
        // callable, so the style can be inspected without painting anything.
        struct Probe : HeaderRowDelegate {
            using HeaderRowDelegate::HeaderRowDelegate;
            using HeaderRowDelegate::initStyleOption;
        };
        openCourse(0, itemPacket(items(3, {1})));
        const CatalogList* list = guitest::named<CatalogList>(form, "ListCatalog");
        Probe probe;
        // The option starts with the list's own palette and font, so a difference found afterwards
        // was made by the delegate.
        const auto styleOf = [&](int row, int column) {
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.font = list->font();
            probe.initStyleOption(&option, list->model()->index(row, column));
            return option;
        };
        const QStyleOptionViewItem header = styleOf(0, 1);
        QVERIFY(header.font.bold());
        QCOMPARE(header.font.pointSize(), 11);
        QCOMPARE(header.font.family(), list->font().family());
        QCOMPARE(header.palette.color(QPalette::Text), QColor(Qt::blue));
        // The number cell of the header row and the name cell of an ordinary row both stay plain:
        // the styling depends on the row and on the column.
        for (const auto& [row, column] : {std::pair{0, 0}, std::pair{1, 1}}) {
            const QStyleOptionViewItem plain = styleOf(row, column);
            QCOMPARE(plain.font, list->font());
            QVERIFY(plain.palette.color(QPalette::Text) != QColor(Qt::blue));
        }
    }

    // Limits are 10 bytes for an id and 150 for a value, counted in GBK. A double-byte character
    // that would cross the limit is dropped whole.
    void recordsAreCutWithoutSplittingACharacter_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("idBytes");
        QTest::addColumn<int>("valueBytes");
        QTest::newRow("12-character id, 200-byte purl")
            << QByteArray("ABCDEFGHIJKL") << QByteArray(200, 'u') << 10 << 150;
        // In GBK the id is 1 + 6 * 2 = 13 bytes. Ten bytes would cut the fifth 课 in half, so 1 + 4
        // * 2 = 9 remain; the value likewise keeps 1 + 74 * 2 = 149 of its 161 bytes.
        QTest::newRow("double-byte characters across the end")
            << QByteArray("a") + QByteArray("课").repeated(6)
            << QByteArray("b") + QByteArray("课").repeated(80) << 9 << 149;
    }

    void recordsAreCutWithoutSplittingACharacter() {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, value);
        QFETCH(int, idBytes);
        QFETCH(int, valueBytes);
        openCourse(0, itemPacket({{id.toStdString(), value.toStdString(), "课"}}));
        const TCatalogRec record =
            catalog::recordOf(guitest::named<CatalogList>(form, "ListCatalog")->topLevelItem(0));
        // The input is converted to GBK before the cut, because 课 takes three bytes in UTF-8 and
        // the byte counts would not fit.
        QCOMPARE(record.Id, gbkOf(id.toStdString()).substr(0, idBytes));
        QCOMPARE(record.Value, gbkOf(value.toStdString()).substr(0, valueBytes));
    }

    void onlyAnIdOfExactlyZeroMarksAHeader() {
        // Ids are compared as text: 00 and a 0 with a leading blank equal zero as numbers, yet
        // both rows are numbered as ordinary ones.
        openCourse(0, itemPacket({{"0", "a", "甲"}, {"00", "b", "乙"}, {" 0", "c", "丙"}}));
        QCOMPARE(column(guitest::named<CatalogList>(form, "ListCatalog"), 0), (QStringList{"", "1", "2"}));
    }

    // A field the answer does not declare ends the reading; a row without its value reads it as empty text.
    void rowsWithMissingFields_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("names");
        // Two rows arrive, but without the name column none of them reaches the list.
        QTest::newRow("no name field")
            << QByteArray::fromStdString(makePacket({"id", "purl"}, {{"1", "a"}, {"2", "b"}}))
            << QStringList{};
        // The short row stays in the list with only its indent as text, and the row after it is
        // read normally.
        QTest::newRow("a row without its name")
            << QByteArray::fromStdString(itemPacket({{"1", "a", "甲"}, {"2", "b"}, {"3", "c", "丙"}}))
            << QStringList{"     甲", "     ", "     丙"};
    }

    void rowsWithMissingFields() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, names);
        openCourse(0, answer.toStdString());
        QCOMPARE(column(guitest::named<CatalogList>(form, "ListCatalog"), 1), names);
        // Incomplete answers are taken silently, without a message to the user.
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    void freeTrialShowsTheFreeLessonsAndPlaysThemWithoutARequest() {
        // The empty key and the trial name have to be set before open(), since the free lessons
        // are requested while the form opens.
        intf->Key.clear();
        intf->DisplayName = gbkOf("免费试听");
        service->route("/v1/free",
                       ScriptedAnswer::ok(itemPacket(
                           {{"0", "", "入门"}, {"11", "http://m/1.mp4", "第一课"}, {"12", "", "第二课"}})));
        open();

        QCOMPARE(guitest::named<QStackedWidget>(form, "PageControl1")->currentIndex(), 2);
        QCOMPARE(host->path, QString());
        const auto sent = service->requestsTo("/v1/free");
        QCOMPARE(sent.size(), 1u);
        QCOMPARE(fields(sent[0]), (std::vector<std::pair<std::string, std::string>>{{"k", ""}}));
        QCOMPARE(column(guitest::named<CatalogList>(form, "ListCatalog"), 0), (QStringList{"", "1", "2"}));

        CatalogTree* tree = guitest::named<CatalogTree>(form, "TreeView");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* school = tree->topLevelItem(0);
        QCOMPARE(school->text(0), QStringLiteral("Quorvel学院"));
        // The root starts collapsed here, unlike the room node after a course click.
        QVERIFY(!school->isExpanded());
        QCOMPARE(school->childCount(), 1);
        QTreeWidgetItem* lessons = school->child(0);
        QCOMPARE(lessons->text(0), QStringLiteral("免费试听"));
        QVERIFY(catalog::recordOf(school).Id.empty() && catalog::recordOf(lessons).Value.empty());

        // Selecting a node opens it; the free lessons node reloads nothing.
        clickNode(school);
        // This click also has to come first, because the lessons node can be hit only once its
        // parent is expanded.
        QVERIFY(school->isExpanded());
        clickNode(lessons);
        QVERIFY(service->requestsTo("/v1/course").empty());

        // Row 0 is the header. Row 1 carries its address in the list answer and plays directly;
        // row 2 has an empty one, so it brings up the expiry warning instead.
        doubleClickRow(1);
        doubleClickRow(2);
        // The host records a play as address, a bar and the title in GBK bytes.
        QCOMPARE(host->played, std::vector<std::string>{"http://m/1.mp4|" + gbkOf("第一课")});
        QVERIFY(service->requestsTo("/v1/detail").empty());
        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown[0].text, QStringLiteral("用户免费试听登录过期，请重新登录。"));
    }

    void doubleClickPlaysANumberedRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("address"); // what /v1/detail answers; null: no row
        QTest::addColumn<QByteArray>("played");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("detailRequests");
        QTest::addColumn<int>("button");
        // Test data is checked against the exact column type, so the button enum is stored as an
        // int and cast back when used.
        const int left = Qt::LeftButton;
        QTest::newRow("numbered row")
            << 1 << QByteArray("0") << QByteArray("http://m/a.mp4")
            << QByteArray("http://m/a.mp4|") + gbkOf("第 一 课").c_str() << QString() << 1 << left;
        // A null address makes the service answer with no row at all, which is reported as an
        // expired login.
        QTest::newRow("login expired") << 1 << QByteArray("0") << QByteArray() << QByteArray()
                                       << QStringLiteral("用户张三登录过期，请重新登录。") << 1 << left;
        QTest::newRow("header row") << 0 << QByteArray("0") << QByteArray("http://m/a.mp4") << QByteArray()
                                    << QString() << 0 << left;
        // Without a status the double-click ends before the service is asked, and no warning
        // appears either.
        QTest::newRow("not signed in")
            << 1 << QByteArray() << QByteArray("http://m/a.mp4") << QByteArray() << QString() << 0 << left;
        QTest::newRow("right button") << 1 << QByteArray("0") << QByteArray("http://m/a.mp4") << QByteArray()
                                      << QString() << 0 << int(Qt::RightButton);
        QTest::newRow("middle button") << 1 << QByteArray("0") << QByteArray("http://m/a.mp4") << QByteArray()
                                       << QString() << 0 << int(Qt::MiddleButton);
    }

    void doubleClickPlaysANumberedRow() {
        QFETCH(int, row);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, played);
        QFETCH(QString, warning);
        QFETCH(int, detailRequests);
        QFETCH(int, button);
        service->route("/v1/detail",
                       ScriptedAnswer::ok(
                           makePacket({"purl"}, address.isNull() ? Rows{} : Rows{{address.toStdString()}})));
        // The title loses the blanks and control characters around it, not those inside.
        openCourse(0, itemPacket({{"0", "", "第一章"}, {"1001", "KEY-A", "第 一 课 \t"}}));
        // Set after the course is open, so that only the double-click runs under the status being
        // tested.
        intf->Status = status.toStdString();
        doubleClickRow(row, Qt::MouseButton(button));

        // The row's record holds a play key, not an address: KEY-A goes out as `purl`, and the
        // answer returns the address that is played.
        const auto sent = service->requestsTo("/v1/detail");
        QCOMPARE(int(sent.size()), detailRequests);
        if (!sent.empty())
            QCOMPARE(fields(sent[0]),
                     (std::vector<std::pair<std::string, std::string>>{{"k", "KEY1"}, {"purl", "KEY-A"}}));
        QCOMPARE(host->played, played.isEmpty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{played.toStdString()});
        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(int(shown.size()), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty()) {
            QCOMPARE(shown[0].text, warning);
            QVERIFY(shown[0].icon == widgets::MessageIcon::Warning);
        }
    }

    // The play address of row 0 is held while course 9 is opened from the tree, which replaces the list.
    void playedRowIsReadBeforeTheListIsReplaced() {
        Gate* held = gate.get();
        // The answer waits at the gate, which keeps the double-click unfinished while the list is
        // exchanged.
        service->route("/v1/detail", [held](const RecordedRequest&) {
            held->pass();
            return ScriptedAnswer::ok(makePacket({"purl"}, {{"http://m/a.mp4"}}));
        });
        openCourse(0, itemPacket({{"1001", "KEY-A", "第一课"}}));
        // Replaces the route that openCourse() set, so the load for course 9 brings a different
        // row.
        service->route("/v1/course", ScriptedAnswer::ok(itemPacket({{"2001", "KEY-B", "别的课"}})));
        // Registered before the double-click, as the callback has to run while that call is still
        // waiting for its address.
        guitest::whenRequested(*service, "/v1/detail", 1, form, [&] {
            // A zero timer fires on a later pass of the event loop, not at once, so the gate is
            // still shut when the click on course 9 begins.
            QTimer::singleShot(0, form, [held] { held->open(); });
            clickNode(guitest::named<CatalogTree>(form, "TreeView")->topLevelItem(0)->child(2));
        });
        doubleClickRow(0);

        QCOMPARE(requestedCourses(), (QStringList{"57", "9"}));
        const auto seen = service->requests();
        // The course load must follow the address request; in the other order the list would be
        // replaced before the row was played, and the case would prove nothing.
        QCOMPARE(seen.at(seen.size() - 2).target, std::string("/v1/detail"));
        QCOMPARE(seen.back().target, std::string("/v1/course"));
        // The title comes from the row that was double-clicked, although the list already holds
        // 别的课 by now.
        QCOMPARE(host->played, std::vector<std::string>{"http://m/a.mp4|" + gbkOf("第一课")});
        QCOMPARE(column(guitest::named<CatalogList>(form, "ListCatalog"), 1),
                 QStringList{QStringLiteral("     别的课")});
    }

    void treeClickReloadsOnlyCourseNodes() {
        openCourse(0);
        QTreeWidgetItem* room = guitest::named<CatalogTree>(form, "TreeView")->topLevelItem(0);
        clickNode(room->child(2));
        // A click on the blank area hits no node, but course 9 is still selected and is loaded
        // again. The following click on the room adds no request, which leaves 57, 9, 9.
        clickBelowTheNodes();
        clickNode(room);
        QCOMPARE(requestedCourses(), (QStringList{"57", "9", "9"}));
        QCOMPARE(guitest::named<QStackedWidget>(form, "PageControl1")->currentIndex(), 2);
        // The title and the path name the course the list shows, the one last chosen in the tree.
        QCOMPARE(guitest::named<CatalogList>(form, "ListCatalog")->toolTip(), QStringLiteral("函数(6)"));
        QCOMPARE(host->path, QStringLiteral("我的Quorvel(1) -> 数学(3) -> 函数(6)"));
    }

    // A double-click in the tree is one click: the selected course is asked for once, on its node as below
    // the nodes.
    void doubleClickInTheTreeLoadsOnce_data() {
        QTest::addColumn<bool>("onTheNode");
        QTest::newRow("on a course node") << true;
        QTest::newRow("below the nodes, a course node selected") << false;
    }

    void doubleClickInTheTreeLoadsOnce() {
        QFETCH(bool, onTheNode);
        openCourse(0);
        CatalogTree* tree = guitest::named<CatalogTree>(form, "TreeView");
        QTreeWidgetItem* node = tree->topLevelItem(0)->child(2);
        // The click below lands on no node, so the course to load has to be selected beforehand.
        if (!onTheNode) tree->setCurrentItem(node);
        doubleClick(tree->viewport(), onTheNode ? tree->visualItemRect(node).center()
                                                : QPoint(20, tree->viewport()->height() - 5));
        // The 57 comes from opening the tile; the double-click may add a single 9.
        QCOMPARE(requestedCourses(), (QStringList{"57", "9"}));
    }

    // Course 57 opened from its tile, then course 9 from the tree, one after the other or while the answer
    // for 57 is held: the list holds course 9's rows only.
    void laterLoadReplacesAnEarlierOne_data() {
        QTest::addColumn<bool>("overlap");
        QTest::newRow("one after the other") << false;
        QTest::newRow("while the first answer is awaited") << true;
    }

    void laterLoadReplacesAnEarlierOne() {
        QFETCH(bool, overlap);
        Gate* held = gate.get();
        // Answers by course: 57 waits at the gate and gets five rows, 9 passes straight through
        // with two. The two sizes tell the lists apart.
        service->route("/v1/course", [held](const RecordedRequest& request) {
            const bool first = request.field("sid") == "57";
            if (first) held->pass();
            return ScriptedAnswer::ok(itemPacket(first ? items(5) : items(2)));
        });
        // openCourse() would put its own answer on /v1/course and replace this handler, so the
        // room is opened and the tile clicked by hand.
        openRoom();
        if (overlap) {
            guitest::whenRequested(*service, "/v1/course", 1, form, [&] {
                QTimer::singleShot(0, form, [held] { held->open(); });
                clickNode(guitest::named<CatalogTree>(form, "TreeView")->topLevelItem(0)->child(2));
            });
        } else {
            // Without an overlap the gate is opened in advance, since nothing else would let the
            // answer for 57 through.
            held->open();
        }
        tileButton(guitest::named<QScrollArea>(form, "BoxCourseList"), 0)->click();
        if (!overlap) clickNode(guitest::named<CatalogTree>(form, "TreeView")->topLevelItem(0)->child(2));

        QCOMPARE(requestedCourses(), (QStringList{"57", "9"}));
        // 课1 and 课2 occur in both answers, so the length decides: rows left over from course 57 or
        // appended to them would make the list longer than two.
        QCOMPARE(column(guitest::named<CatalogList>(form, "ListCatalog"), 1),
                 (QStringList{"     课1", "     课2"}));
    }
};

// Supplies main() with an application object and runs the private slots. The .moc include below is
// needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(CatalogTreeTest)
#include "CatalogTreeTest.moc"
