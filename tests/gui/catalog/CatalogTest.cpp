/*
 * Drives the catalogue window against a scripted service and a fake host, then checks its tiles,
 * pages, path text, requests and warnings. Answers are routed before the form is opened, because
 * opening it already asks for the rooms; clicking a room tile then asks for that room's courses.
 * One session serves the whole run, while the service, dock and host are set up anew for each test
 * or data row. A gate can hold answers back, which lets tests overlap two loads or free tiles
 * whose pictures are still on the way.
 */
#include "CatalogWindowFixture.h"
#include "FakeService.h"
#include "Gate.h"
#include "GuiTestKit.h"
#include "Packets.h"
#include "RequestWatch.h"
#include "app/WindowRequestFeedback.h"
#include "catalog/ControlData.h"
#include "catalog/PlainPanel.h"
#include "catalog/TileButton.h"
#include "catalog/cCatalogUnit.h"
#include "platform/Desktop.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"

#include <QBuffer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

using namespace testsupport;
using catalog::hintOf;
using catalog::tagOf;

namespace {

// Both values enter the program through environment variables in initTestCase and are expected
// again in the lapse warning and the opened link.
const char* const kContact = "https://contact.example/qvl";
const char* const kWebSite = "https://web.example";

using Rows = std::vector<std::vector<std::string>>;

// Each row must follow this column order. With no rows the packet still names its columns, which
// is how a learner without rooms is answered.
std::string roomPacket(const Rows& rows) {
    return makePacket({"rid", "rname", "face", "summary", "enddate", "status"}, rows);
}

// Room 3 becomes R3, 房间3, 简介3 with the end date 2030-01-03 and status 1. The fixed zero in the day
// gives proper dates up to nine rooms.
Rows rooms(int count) {
    Rows rows;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back({"R" + n, "房间" + n, "", "简介" + n, "2030-01-0" + n, "1"});
    }
    return rows;
}

// With the prefix 课, the second row has id 102, name 课2 and number 4, so its caption reads 课2(4).
// The ids and numbers differ from the index, so a mixed-up column shows.
std::string coursePacket(const std::string& prefix, int count, const std::string& picture = "") {
    Rows rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({std::to_string(100 + i), prefix + std::to_string(i), std::to_string(i * 2), picture});
    return makePacket({"id", "name", "num", "image"}, rows);
}

// Returns the tiles in child order, which is the order they were added in. Children that are not
// widgets, such as a layout, are skipped, and that test is what makes the static cast valid.
std::vector<QWidget*> tilesOf(QScrollArea* box) {
    std::vector<QWidget*> tiles;
    for (QObject* child : box->widget()->children())
        if (child->isWidgetType()) tiles.push_back(static_cast<QWidget*>(child));
    return tiles;
}

QStringList hintsOf(const std::vector<QWidget*>& tiles) {
    QStringList hints;
    for (QWidget* tile : tiles)
        hints << hintOf(tile);
    return hints;
}

// The contrast of two colours as the accessibility guidelines reckon it: 1 (the same) to 21 (black on white).
double contrastOf(QColor one, QColor other) {
    // Undoes the gamma curve of each channel, linear near black and a power above it, then weights
    // the channels by how bright the eye finds them.
    auto luminance = [](QColor colour) {
        auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double first = luminance(one), second = luminance(other);
    // Putting the brighter colour on top makes the argument order irrelevant, and the added 0.05
    // keeps the divisor above zero: white and black give 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Looks at the tile's own children, not deeper, and gives null if there is no button; callers use
// the result unchecked.
TileButton* buttonOf(QWidget* tile) {
    return tile->findChild<TileButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Fills in the angle delta and leaves the pixel delta null, as a plain mouse wheel does. sendEvent
// delivers at once, so the scroll position can be read on return.
void wheel(QWidget* target, int delta) {
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The size is that of the picture label in a course tile, so a delivered picture can be recognised
// by its measurements.
std::string jpegPicture() {
    QImage image(114, 159, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

} // namespace

// QObject has to stay the first base, as moc requires. The fixture supplies the form, host,
// service, dock, session and gate that the tests use.
class CatalogTest : public QObject, guitest::CatalogWindowFixture {
    Q_OBJECT

    TcCatalogForm* open(const std::string& roomAnswer) {
        // The route must stand before the form opens, since the rooms are requested while it is
        // being created.
        service->route("/v1/room", ScriptedAnswer::ok(roomAnswer));
        return open();
    }

    TcCatalogForm* open() { return openForm(); }

    // The index counts from zero in tile order, and at() throws if there is no such tile. Tests
    // check courses and path straight after this call, so they rely on the load being over when
    // click() returns.
    void clickRoom(int index) {
        buttonOf(tilesOf(guitest::named<QScrollArea>(form, "BoxRoomList")).at(index))->click();
    }

private slots:
    // Sets the variables ahead of the session and the first form, so that neither can read them
    // too early.
    void initTestCase() {
        qputenv("QVL_CONTACT", kContact);
        qputenv("QVL_WEBSITE", kWebSite);
        makeSession();
    }

    void cleanupTestCase() { intf.reset(); }

    // The dock's width of 800 decides how many tiles fit in a row, so the positions expected in
    // tilePositions depend on it. Taking the recorded boxes discards what an earlier test left
    // behind.
    void init() {
        makeServiceAndDock({800, 500});
        host = std::make_unique<guitest::FakeCatalogHost>();
        widgets::takeRecordedMessageBoxes();
    }

    void cleanup() { tearDown(); }

    void firstPageAfterCreation_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("noService");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("roomName");
        QTest::addColumn<int>("warnings");
        // The first room has lapsed, yet it is still expected to become the current one when the
        // window opens.
        const QByteArray twoRooms = QByteArray::fromStdString(
            roomPacket({{"R1", "数学", "", "", "", "0"}, {"R2", "语文", "", "", "", "1"}}));
        QTest::newRow("no room") << QByteArray("KEY1") << 200 << QByteArray::fromStdString(roomPacket({}))
                                 << 0 << true << QStringLiteral("我的Quorvel(0)") << QString() << 0;
        QTest::newRow("two rooms, the first lapsed")
            << QByteArray("KEY1") << 200 << twoRooms << 0 << false << QStringLiteral("我的Quorvel(2)")
            << QStringLiteral("数学") << 0;
        // The failed answer carries a well-formed body with two rooms, which proves that the
        // status decides and the body is not used.
        QTest::newRow("request fails")
            << QByteArray("KEY1") << 500 << twoRooms << 0 << true << QString() << QString() << 1;
        // Without a key the window starts on page 2 and must not ask for rooms at all, although an
        // answer is routed.
        QTest::newRow("free trial") << QByteArray() << 200 << twoRooms << 2 << true << QString() << QString()
                                    << 0;
    }

    void firstPageAfterCreation() {
        QFETCH(QByteArray, key);
        QFETCH(int, code);
        QFETCH(QByteArray, answer);
        QFETCH(int, page);
        QFETCH(bool, noService);
        QFETCH(QString, path);
        QFETCH(QString, roomName);
        QFETCH(int, warnings);
        intf->Key = key.toStdString();
        service->route("/v1/room", ScriptedAnswer::withStatus(code, answer.toStdString()));
        service->route("/v1/free", ScriptedAnswer::ok(makePacket({"id", "name", "purl"}, {})));
        open();

        QCOMPARE(guitest::named<QStackedWidget>(form, "PageControl1")->currentIndex(), page);
        QCOMPARE(bool(guitest::maybeNamed<PlainPanel>(form, "PanelNoService")), noService);
        if (noService) {
            QCOMPARE(guitest::named<QLabel>(form, "Label1")->text(),
                     QStringLiteral("您还没有开通Quorvel服务。"));
            QCOMPARE(guitest::named<QLabel>(form, "Label2")->text(), QStringLiteral("立即加入"));
            QCOMPARE(guitest::named<QLabel>(form, "Image1")->geometry(), QRect(0, 0, 448, 262));
        }
        QCOMPARE(host->path, path);
        QCOMPARE(host->CurrentRoomName, gbkOf(roomName.toStdString()));
        QCOMPARE(host->CurrentRoomId.empty(), roomName.isEmpty());
        QCOMPARE(int(widgets::takeRecordedMessageBoxes().size()), warnings);
        const auto requests = service->requestsTo("/v1/room");
        QCOMPARE(requests.size(), key.isEmpty() ? 0u : 1u);
        if (!key.isEmpty())
            QCOMPARE(requests.front().formFields(),
                     (std::vector<std::pair<std::string, std::string>>{{"k", "KEY1"}}));
    }

    // Rooms stand two to a row, 375 apart across and 195 down, starting at (10, 10). Courses stand
    // five to a row, 140 apart across and 205 down, starting at (20, 10). The sixth course, index
    // 5, therefore begins the second row at (20, 10 + 205) = (20, 215).
    void tilePositions_data() {
        QTest::addColumn<bool>("courses");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QPoint>>("expected");
        QTest::newRow("1 room") << false << 1 << QList<QPoint>{{10, 10}};
        QTest::newRow("3 rooms") << false << 3 << QList<QPoint>{{10, 10}, {385, 10}, {10, 205}};
        QTest::newRow("6 rooms") << false << 6 << QList<QPoint>{{10, 10},   {385, 10}, {10, 205},
                                                                {385, 205}, {10, 400}, {385, 400}};
        QTest::newRow("1 course") << true << 1 << QList<QPoint>{{20, 10}};
        QTest::newRow("3 courses") << true << 3 << QList<QPoint>{{20, 10}, {160, 10}, {300, 10}};
        QTest::newRow("6 courses") << true << 6 << QList<QPoint>{{20, 10},  {160, 10}, {300, 10},
                                                                 {440, 10}, {580, 10}, {20, 215}};
    }

    void tilePositions() {
        QFETCH(bool, courses);
        QFETCH(int, count);
        QFETCH(QList<QPoint>, expected);
        service->route("/v1/catalog", ScriptedAnswer::ok(coursePacket("课", count)));
        // The course rows need just one room to click, while the room rows put their whole count
        // into the room list.
        open(roomPacket(rooms(courses ? 1 : count)));
        if (courses) clickRoom(0);
        QScrollArea* box = courses ? guitest::named<QScrollArea>(form, "BoxCourseList")
                                   : guitest::named<QScrollArea>(form, "BoxRoomList");
        const QSize size = courses ? QSize(120, 190) : QSize(360, 180);
        QList<QPoint> positions;
        for (QWidget* tile : tilesOf(box)) {
            QCOMPARE(tile->size(), size);
            QVERIFY(tile->isVisible());
            positions << tile->pos();
        }
        QCOMPARE(positions, expected);
    }

    void roomTileHoldsItsChildrenInOrder() {
        // Records a tile only if it is styled while still empty. Comparing with a list of one tile
        // then proves that this happened exactly once, before any child was added.
        std::vector<QWidget*> styledBeforeChildren;
        host->onStyle = [&](QWidget* tile) {
            if (tile->children().isEmpty()) styledBeforeChildren.push_back(tile);
        };
        open(roomPacket({{"R7", "数学", "", "函数与几何", "2030-06-30", "1"}}));
        QWidget* tile = tilesOf(guitest::named<QScrollArea>(form, "BoxRoomList")).at(0);
        QCOMPARE(styledBeforeChildren, std::vector<QWidget*>{tile});
        QCOMPARE(hintOf(tile), QStringLiteral("数学"));
        const QObjectList children = tile->children();
        // The checks below pick children by index, so a new child or another order shifts them.
        // The button comes last, which puts it above the labels in Qt's stacking and lets it take
        // clicks anywhere on them.
        QCOMPARE(children.size(), 5);

        auto* name = qobject_cast<QLabel*>(children[0]);
        QCOMPARE(name->text(), QStringLiteral("数学"));
        QCOMPARE(name->pos(), QPoint(10, 10));
        QVERIFY(name->font().bold());
        QCOMPARE(name->font().pointSize(), 10);
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0x62, 0x62, 0x62));

        auto* picture = qobject_cast<QLabel*>(children[1]);
        QCOMPARE(picture->geometry(), QRect(10, 40, 100, 100));

        auto* summary = qobject_cast<QLabel*>(children[2]);
        QCOMPARE(summary->geometry(), QRect(120, 40, 220, 120));
        QCOMPARE(summary->text(), QStringLiteral("函数与几何"));
        QVERIFY(!summary->isEnabled());

        auto* validity = qobject_cast<QLabel*>(children[3]);
        QCOMPARE(validity->text(), QStringLiteral("服务有效期：2030-06-30"));
        QCOMPARE(validity->pos(), QPoint(10, 160));
        QCOMPARE(validity->width(), 300);
        QCOMPARE(validity->palette().color(QPalette::WindowText), QColor(Qt::blue));

        auto* button = qobject_cast<TileButton*>(children[4]);
        // Inset by one pixel on each side of the 360 by 180 tile, leaving the tile's border
        // uncovered.
        QCOMPARE(button->geometry(), QRect(1, 1, 358, 178));
        // The tile's hint holds the room's name, but the button's hint holds its id. The tooltip
        // stays empty so that the id is not shown to the learner.
        QCOMPARE(hintOf(button), QStringLiteral("R7"));
        QVERIFY(button->toolTip().isEmpty());
    }

    void courseTileHoldsItsChildrenInOrder() {
        service->route("/v1/catalog", ScriptedAnswer::ok(makePacket({"id", "name", "num", "image"},
                                                                    {{"42", "代数", "24", ""}})));
        open(roomPacket(rooms(1)));
        clickRoom(0);
        QWidget* tile = tilesOf(guitest::named<QScrollArea>(form, "BoxCourseList")).at(0);
        QVERIFY(qobject_cast<PlainPanel*>(tile));
        // The course id travels as a number in the tag of both tile and button, which leaves the
        // hint free for the caption.
        QCOMPARE(tagOf(tile), qint64(42));
        QCOMPARE(hintOf(tile), QStringLiteral("代数(24)"));
        const QObjectList children = tile->children();
        QCOMPARE(children.size(), 3);

        auto* name = qobject_cast<QLabel*>(children[0]);
        QCOMPARE(name->text(), QStringLiteral("代数(24)"));
        // Only the height is taken from the label itself, since it depends on the font; position
        // and width are fixed.
        QCOMPARE(name->geometry(), QRect(10, 8, 100, name->height()));
        QVERIFY(name->font().bold());

        QCOMPARE(qobject_cast<QLabel*>(children[1])->geometry(), QRect(3, 25, 114, 159));

        auto* button = qobject_cast<TileButton*>(children[2]);
        QCOMPARE(button->geometry(), QRect(1, 1, 118, 188));
        QCOMPARE(tagOf(button), qint64(42));
        QCOMPARE(hintOf(button), QStringLiteral("代数(24)"));
        QCOMPARE(button->toolTip(), QStringLiteral("代数(24)"));
    }

    // A caption too wide for its tile ends in "…" inside the tile, so the learner sees that it goes on; the
    // tooltip keeps the whole text.
    void courseCaptionFitsItsTile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << QStringLiteral("代数") << false;
        QTest::newRow("as long as the demo's") << QStringLiteral("不等式与不等式组") << true;
        QTest::newRow("long") << QString(40, u'数') << true;
    }

    void courseCaptionFitsItsTile() {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        service->route("/v1/catalog", ScriptedAnswer::ok(makePacket({"id", "name", "num", "image"},
                                                                    {{"42", name.toStdString(), "4", ""}})));
        open(roomPacket(rooms(1)));
        clickRoom(0);
        QWidget* tile = tilesOf(guitest::named<QScrollArea>(form, "BoxCourseList")).at(0);
        const QString caption = name + QStringLiteral("(4)");
        const auto* label = qobject_cast<QLabel*>(tile->children().at(0));
        if (elided) {
            QVERIFY(label->text().endsWith(u'…'));
            // Dropping the final "…" must leave a true beginning of the caption, so text may be
            // cut at the end but not altered.
            QVERIFY(caption.startsWith(label->text().chopped(1)));
        } else {
            QCOMPARE(label->text(), caption);
        }
        // Measured in the label's own font, because the width that fits depends on the fonts of
        // the machine.
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
        QVERIFY(tile->rect().contains(label->geometry()));
        QCOMPARE(buttonOf(tile)->toolTip(), caption);
        QCOMPARE(hintOf(tile), caption);
    }

    // The id "x2" is not a number, so reading stops at the second row. The third is well formed
    // but gets no tile either.
    void courseRowsThatCannotBeReadEndTheReading() {
        service->route("/v1/catalog",
                       ScriptedAnswer::ok(
                           makePacket({"id", "name", "num", "image"},
                                      {{"1", "一", "1", ""}, {"x2", "二", "2", ""}, {"3", "三", "3", ""}})));
        open(roomPacket(rooms(1)));
        clickRoom(0);
        QCOMPARE(hintsOf(tilesOf(guitest::named<QScrollArea>(form, "BoxCourseList"))),
                 QStringList{QStringLiteral("一(1)")});
        // The path still counts the three rows of the answer, not the single tile that was made.
        QCOMPARE(host->path, QStringLiteral("我的Quorvel(1) -> 房间1(3)"));
    }

    // Either condition is enough: a status of 0 with a valid id, or an empty id even though the
    // status is 1.
    void lapsedRoomOnlyReportsTheLapse_data() {
        QTest::addColumn<QByteArray>("rid");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("status 0") << QByteArray("R2") << QByteArray("0");
        QTest::newRow("empty id") << QByteArray() << QByteArray("1");
    }

    void lapsedRoomOnlyReportsTheLapse() {
        QFETCH(QByteArray, rid);
        QFETCH(QByteArray, status);
        // The valid first room becomes current on opening. R1 still being current after the click
        // shows that the lapsed room changed nothing.
        open(roomPacket({{"R1", "语文", "", "", "", "1"},
                         {rid.toStdString(), "数学", "", "", "", status.toStdString()}}));
        clickRoom(1);

        const auto shown = widgets::takeRecordedMessageBoxes();
        QCOMPARE(shown.size(), 1u);
        QCOMPARE(shown.front().text, QStringLiteral("(数学)服务已过期，请及时充值，或者联系 ") + kContact);
        QCOMPARE(shown.front().caption, QStringLiteral("Quorvel云客户端"));
        QVERIFY(shown.front().icon == widgets::MessageIcon::Warning);
        QCOMPARE(guitest::named<QStackedWidget>(form, "PageControl1")->currentIndex(), 0);
        QCOMPARE(host->CurrentRoomId, std::string("R1"));
        QCOMPARE(host->path, QStringLiteral("我的Quorvel(2)"));
        QVERIFY(service->requestsTo("/v1/catalog").empty());
    }

    // A failed course request still switches the page and the current room; what is missing is the
    // tiles and the name and count at the end of the path.
    void openedRoomBecomesCurrent_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tiles");
        QTest::newRow("courses arrive") << 200 << QStringLiteral("我的Quorvel(2) -> 房间2(4)") << 4;
        QTest::newRow("course request fails") << 500 << QStringLiteral("我的Quorvel(2) -> ") << 0;
    }

    void openedRoomBecomesCurrent() {
        QFETCH(int, code);
        QFETCH(QString, path);
        QFETCH(int, tiles);
        service->route("/v1/catalog", ScriptedAnswer::withStatus(code, coursePacket("课", 4)));
        open(roomPacket(rooms(2)));
        QCOMPARE(host->CurrentRoomId, std::string("R1"));
        clickRoom(1);

        QCOMPARE(host->CurrentRoomId, std::string("R2"));
        QCOMPARE(host->CurrentRoomName, gbkOf("房间2"));
        QCOMPARE(guitest::named<QStackedWidget>(form, "PageControl1")->currentIndex(), 1);
        // Asks the dock which of its children holds the focus, which works even if the window is
        // not the active one on the desktop.
        QCOMPARE(dock->focusWidget(), guitest::named<QScrollArea>(form, "BoxCourseList"));
        QCOMPARE(int(tilesOf(guitest::named<QScrollArea>(form, "BoxCourseList")).size()), tiles);
        QCOMPARE(host->path, path);
        const auto requests = service->requestsTo("/v1/catalog");
        QCOMPARE(requests.size(), 1u);
        QCOMPARE(requests.front().formFields(),
                 (std::vector<std::pair<std::string, std::string>>{{"k", "KEY1"}, {"rid", "R2"}}));
    }

    // Each page adds one level to the path, and levels deeper than the page shown are left out
    // even though their texts are known.
    void pathFollowsTheActivePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("rooms") << 0 << QStringLiteral("我的Quorvel(2)");
        QTest::newRow("courses") << 1 << QStringLiteral("我的Quorvel(2) -> 房间1(12)");
        QTest::newRow("catalog") << 2 << QStringLiteral("我的Quorvel(2) -> 房间1(12) -> 代数(24)");
    }

    void pathFollowsTheActivePage() {
        QFETCH(int, page);
        QFETCH(QString, path);
        service->route("/v1/catalog", ScriptedAnswer::ok(coursePacket("课", 12)));
        open(roomPacket(rooms(2)));
        clickRoom(0);
        // Supplies the third level by hand, so that no course has to be opened for it.
        form->setListCatalogHint(QStringLiteral("代数(24)"));
        guitest::named<QStackedWidget>(form, "PageControl1")->setCurrentIndex(page);
        form->ShowPath();
        QCOMPARE(host->path, path);
    }

    // Room 1 is opened first and room 2 second, one after the other or while room 1's load still waits for
    // its answer (held until room 2 has been clicked) or still adds its tiles: only room 2's tiles remain.
    void laterRoomReplacesAnEarlierLoad_data() {
        QTest::addColumn<QString>("overlap");
        QTest::newRow("one after the other") << QStringLiteral("none");
        QTest::newRow("while the first answer is awaited") << QStringLiteral("awaiting");
        QTest::newRow("while the first tiles are added") << QStringLiteral("adding");
    }

    void laterRoomReplacesAnEarlierLoad() {
        QFETCH(QString, overlap);
        // The handler keeps a plain pointer to the gate, so the gate must live as long as requests
        // can arrive.
        Gate* held = gate.get();
        service->route("/v1/catalog", [held](const RecordedRequest& request) {
            const bool first = request.field("rid") == "R1";
            // Holds back room 1's answer alone; room 2's request goes through whether the gate is
            // open or not.
            if (first) held->pass();
            return ScriptedAnswer::ok(first ? coursePacket("甲", 8) : coursePacket("乙", 3));
        });
        open(roomPacket(rooms(2)));
        int courseTilesStyled = 0;
        if (overlap == QLatin1String("awaiting")) {
            // Has to be arranged before room 1 is clicked, because that click does not return
            // until its load is over.
            guitest::whenRequested(*service, "/v1/catalog", 1, form, [&] {
                // Runs once the second load waits for its turn behind the held one.
                QTimer::singleShot(0, form, [held] { held->open(); });
                // The timer must be queued before this click. The second load waits for the held
                // one inside the click, so opening the gate on a later line would not be reached.
                clickRoom(1);
            });
        } else {
            held->open();
        }
        // Set after the form has opened, so the styling of the room tiles is not counted.
        if (overlap == QLatin1String("adding"))
            host->onStyle = [&](QWidget*) {
                // Comparing with exactly 3 starts the second click once, although room 2's own
                // tiles raise the count further. The zero timer lets the current tile be finished
                // before the click runs.
                if (++courseTilesStyled == 3) QTimer::singleShot(0, this, [this] { clickRoom(1); });
            };
        clickRoom(0);
        if (overlap == QLatin1String("none")) clickRoom(1);

        QCOMPARE(hintsOf(tilesOf(guitest::named<QScrollArea>(form, "BoxCourseList"))),
                 (QStringList{QStringLiteral("乙1(2)"), QStringLiteral("乙2(4)"), QStringLiteral("乙3(6)")}));
        QCOMPARE(hintOf(guitest::named<QScrollArea>(form, "BoxCourseList")), QStringLiteral("房间2(3)"));
        QCOMPARE(host->path, QStringLiteral("我的Quorvel(2) -> 房间2(3)"));
        QCOMPARE(host->CurrentRoomId, std::string("R2"));
        QStringList asked;
        for (const RecordedRequest& request : service->requestsTo("/v1/catalog"))
            asked << QString::fromStdString(request.field("rid"));
        // Each room is asked for once and in the order of the clicks: the overlap neither drops
        // nor repeats a request.
        QCOMPARE(asked, (QStringList{"R1", "R2"}));
    }

    void picturesOfFreedTilesAreDropped() {
        Gate* held = gate.get();
        const std::string picture = jpegPicture();
        service->route("/pic.jpg", [held, picture](const RecordedRequest&) {
            held->pass();
            return ScriptedAnswer::ok(picture, "image/jpeg");
        });
        const std::string address = service->baseUrl() + "/pic.jpg";
        service->route("/v1/catalog", ScriptedAnswer::ok(coursePacket("课", 5, address)));
        open(roomPacket(rooms(2)));
        clickRoom(0);
        // One room request, one course request and five pictures. After the second click the total
        // is 1 + 2 + 10, so ten picture requests are waiting at the gate.
        QVERIFY(service->waitForRequests(1 + 1 + 5));
        clickRoom(1);
        QVERIFY(service->waitForRequests(1 + 2 + 10));

        // Opened only now, when the first five tiles have been replaced, so their pictures arrive
        // with nowhere to go while the other five still have their labels.
        held->open();
        QTRY_COMPARE_WITH_TIMEOUT(TWebImagesThread::Running(), 0, 30000);
        // Gives anything the finished threads left in the event queue a chance to run before the
        // labels are read.
        QCoreApplication::processEvents();
        const auto tiles = tilesOf(guitest::named<QScrollArea>(form, "BoxCourseList"));
        QCOMPARE(tiles.size(), 5u);
        // Child 1 is the picture label. The comparison uses device-independent size, so it holds
        // on scaled screens too.
        for (QWidget* tile : tiles)
            QCOMPARE(qobject_cast<QLabel*>(tile->children()[1])->pixmap().deviceIndependentSize(),
                     QSizeF(114, 159));
    }

    // A box that grows tile by tile repaints its bar for every row it adds; the bar is drawn flat: along its
    // middle, between the arrow buttons at its ends, only the groove and the handle, each one plain colour,
    // and the handle stands out from the groove for a learner who cannot see low contrast.
    void scrollBarsAreFlatWithAHandleThatStandsOut_data() {
        QTest::addColumn<bool>("courses");
        QTest::newRow("rooms") << false;
        QTest::newRow("courses") << true;
    }

    void scrollBarsAreFlatWithAHandleThatStandsOut() {
        QFETCH(bool, courses);
        service->route("/v1/catalog", ScriptedAnswer::ok(coursePacket("课", 20)));
        // Eight rooms make four rows and reach about 790 pixels down, and twenty courses also make
        // four rows; both overflow the 500 pixel dock, so a bar has to appear.
        open(roomPacket(rooms(courses ? 1 : 8)));
        if (courses) clickRoom(0);
        QScrollBar* bar =
            guitest::named<QScrollArea>(form, courses ? "BoxCourseList" : "BoxRoomList")->verticalScrollBar();
        // The bar appears only after the layout has been worked out, so the check is repeated
        // while events run.
        QTRY_VERIFY(bar->isVisible());
        const QImage picture = bar->grab().toImage();
        // The grabbed image is in device pixels but the bar's width is not; without the factor,
        // arrow buttons would be sampled on a scaled screen.
        const int scale = qRound(picture.devicePixelRatio());
        // Takes each arrow button to be as long as the bar is wide, and the loop below skips that
        // length at both ends.
        const int button = bar->width() * scale;
        std::set<QRgb> colours;
        for (int y = button; y < picture.height() - button; ++y)
            colours.insert(picture.pixel(picture.width() / 2, y));
        // A gradient, outline or pattern along the middle would add a third colour, and a missing
        // handle would leave one.
        QCOMPARE(colours.size(), 2u);
        // With two entries, begin and rbegin are the two colours. Which one is the handle does not
        // matter, as the contrast is the same both ways.
        QVERIFY2(contrastOf(QColor(*colours.begin()), QColor(*colours.rbegin())) >= 3.0,
                 "the handle is hard to tell from its groove");
    }

    void wheelMovesTheCourseListByFixedSteps() {
        service->route("/v1/catalog", ScriptedAnswer::ok(coursePacket("课", 20)));
        open(roomPacket(rooms(1)));
        clickRoom(0);
        QScrollBar* bar = guitest::named<QScrollArea>(form, "BoxCourseList")->verticalScrollBar();
        QWidget* viewport = guitest::named<QScrollArea>(form, "BoxCourseList")->viewport();
        // The steps below go down three times, to 216. A shorter range would clamp the bar and
        // hide a wrong step size.
        QVERIFY(bar->maximum() > 3 * 72);
        const struct {
            int delta;
            int position;
        } steps[] = {{120, 0}, {-120, 72}, {-1, 144}, {-480, 216}, {0, 216}, {480, 144}};
        for (const auto& step : steps) {
            wheel(viewport, step.delta);
            QCOMPARE(bar->value(), step.position);
        }
        // Twenty steps would move 1440 pixels, far more than four rows of courses need, so the bar
        // must stop at its maximum.
        for (int i = 0; i < 20; ++i)
            wheel(viewport, -120);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void joinLinkOpensTheServiceList() {
        guitest::RecordingDesktop desktop;
        // Installed before the window opens and taken out again before the local object goes away.
        // No check stands in between, because a failing one would return early and leave the
        // platform pointing at a destroyed desktop.
        platform::setDesktop(&desktop);
        open(roomPacket({}));
        QTest::mouseClick(guitest::named<QLabel>(form, "Label2"), Qt::LeftButton);
        platform::setDesktop(nullptr);
        QCOMPARE(desktop.opened,
                 std::vector<QString>{QString::fromLatin1(kWebSite) + QStringLiteral("/cloudlist.html")});
    }
};

// Supplies main() with a Qt application and runs the private slots. The generated moc source is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(CatalogTest)
#include "CatalogTest.moc"
