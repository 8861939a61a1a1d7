// What a learner waits for, from the click to the last tile or row on screen, driving the client's own
// windows against the demo service on loopback: sign-in to the room tiles, a room to its course tiles laid
// out, a search to its rows, and a course to its tree and its 1,000 lessons. Each is set against its peer,
// taking turns with it: the same POSTs through bare libcurl (the service's own time for them) followed by the
// same rows built and shown in bare Qt Widgets from texts already at hand. "Shown" is the end of the first
// paint of the last tile, or of the list's first paint that holds all of its rows.
//
// A second peer does in bare widgets, besides, what the client's windows must do around the same rows: a busy
// window shown and painted before each request and hidden after it, the catalog window's three pages made
// after the sign-in, the window's flat look, flat scroll bars, and a pass of the event loop after each tile
// so that tiles show while the rest are still built. It shows how much of the client's time is that work.
//
// Prints a line per step and peer: name, median of ours (ms), median of the peer (ms), median of the turns'
// ratios; the second peer's lines are named with "+".
#include "BarePost.h"
#include "account/cLoginUnit.h"
#include "account/cNewVersionUnit.h"
#include "app/WindowRequestFeedback.h"
#include "app/XPMenu.h"
#include "catalog/CatalogHost.h"
#include "catalog/CatalogList.h"
#include "catalog/ControlData.h"
#include "catalog/cCatalogUnit.h"
#include "core/AnswerDataset.h"
#include "core/FormEncoding.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/FlatScrollBars.h"
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Notes when each watched widget ends its first paint, for ours and the peer alike.
class PaintClock : public QApplication {
public:
    using QApplication::QApplication;
    // Decides, at each paint, whether the widget painted is one the step waits for.
    std::function<bool(QWidget*)> watched;
    std::set<QWidget*> painted;
    Clock::time_point lastPaint;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool paint = event->type() == QEvent::Paint && receiver->isWidgetType();
        const bool result = QApplication::notify(receiver, event);
        if (paint && watched && watched(static_cast<QWidget*>(receiver)) &&
            painted.insert(static_cast<QWidget*>(receiver)).second)
            lastPaint = Clock::now();
        return result;
    }

    void watch(std::function<bool(QWidget*)> which) {
        painted.clear();
        watched = std::move(which);
    }
    // Runs the events until `count` watched widgets have painted; false after 20 s.
    bool waitForPaints(std::size_t count) {
        QElapsedTimer patience;
        patience.start();
        while (painted.size() < count && patience.elapsed() < 20000)
            processEvents(QEventLoop::WaitForMoreEvents, 10);
        watched = nullptr;
        return painted.size() >= count;
    }
};

PaintClock* app = nullptr;

// The tiles of a tile box: the box's content widget's own children.
bool isTileOf(QWidget* widget, const QWidget* content) {
    return widget->parentWidget() == content;
}

class BenchLoginHost : public LoginHost {
public:
    void WriteSetting(const std::string&, const std::string&) override {}
    void styleWidget(QWidget* widget) override { XPMenu::apply(widget); }
    void disableAccountControls() override {}
    void minimiseApplication() override {}
    void handleException(const std::exception&) override { std::abort(); }
};

class BenchCatalogHost : public CatalogHost {
public:
    void setPathText(const QString&) override {}
    void styleWidget(QWidget* widget) override { XPMenu::apply(widget); }
    std::string RequestPlayUrl(const std::string&) override { return {}; }
    void SendToPlayer(const std::string&) override {}
};

// The catalog window's controls, found by their names.
template <class Control> Control* control(QWidget* window, const char* name) {
    auto* found = window->findChild<Control*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "bench_e2e: no control %s\n", name);
        std::exit(1);
    }
    return found;
}

// The client's side: its login window, then its catalog window in a dock, as the main window makes them.
class Client {
public:
    explicit Client(WindowRequestFeedback& feedback) : intf_(feedback) {
        // The catalog window lives in the main window, which has the flat look itself.
        dock_.resize(792, 520);
        XPMenu::apply(&dock_);
        new QVBoxLayout(&dock_);
        dock_.layout()->setContentsMargins(0, 0, 0, 0);
    }
    ~Client() { TWebImagesThread::StopAll(); }

    std::string key() const { return intf_.Key; }

    double signIn() {
        BenchLoginHost host;
        auto login = std::make_unique<TcLoginForm>(host, intf_);
        XPMenu::apply(login.get());
        login->show();
        app->processEvents();
        login->findChild<QLineEdit*>(QStringLiteral("eUser"))->setText(QStringLiteral("demo1"));
        login->findChild<QLineEdit*>(QStringLiteral("ePasswd"))->setText(QStringLiteral("demo1pw"));
        auto* ok = login->findChild<QAbstractButton*>(QStringLiteral("ButtonOk"));
        // The catalog window is made after the click, so its tile box is known by its name alone.
        app->watch([](QWidget* widget) {
            const QWidget* content = widget->parentWidget();
            const QWidget* viewport = content ? content->parentWidget() : nullptr;
            const QWidget* box = viewport ? viewport->parentWidget() : nullptr;
            return box && box->objectName() == QLatin1String("BoxRoomList");
        });
        const auto start = Clock::now();
        ok->click();
        if (intf_.Status != "0") fail("sign-in refused");
        login.reset();
        dock_.show();
        catalog_ = new TcCatalogForm(host_, intf_, &dock_);
        dock_.layout()->addWidget(catalog_);
        catalog_->show();
        return finish(start, tilesOf(control<QScrollArea>(catalog_, "BoxRoomList")));
    }

    // Room 1 (12 courses): its course tiles.
    double openRoom(const char* roomId) {
        control<QStackedWidget>(catalog_, "PageControl1")->setCurrentIndex(0);
        app->processEvents();
        QAbstractButton* room = nullptr;
        for (auto* button :
             control<QScrollArea>(catalog_, "BoxRoomList")->widget()->findChildren<QAbstractButton*>())
            if (catalog::hintOf(button) == QLatin1String(roomId)) room = button;
        if (!room) fail("no room tile");
        QWidget* content = control<QScrollArea>(catalog_, "BoxCourseList")->widget();
        app->watch([content](QWidget* widget) { return isTileOf(widget, content); });
        const auto start = Clock::now();
        room->click();
        return finish(start, tilesOf(control<QScrollArea>(catalog_, "BoxCourseList")));
    }

    // The search box's search in the open room: the page, the title and the list's load the main window runs.
    double search(const QString& keyword, std::size_t rows) {
        auto* list = control<CatalogList>(catalog_, "ListCatalog");
        watchList(rows);
        const auto start = Clock::now();
        control<QStackedWidget>(catalog_, "PageControl1")->setCurrentIndex(2);
        catalog_->showSearchTitle(keyword);
        list->Load(config::endpoint("search"), {"k", "rid", "keyword"},
                   {intf_.Key, host_.CurrentRoomId, toGbk(keyword)}, QStringLiteral("正在载入，请稍后..."));
        if (std::size_t(list->topLevelItemCount()) != rows) fail("search rows missing");
        return finish(start, 1);
    }

    double openCourse(qint64 courseId, std::size_t rows) {
        QAbstractButton* course = nullptr;
        for (auto* button :
             control<QScrollArea>(catalog_, "BoxCourseList")->widget()->findChildren<QAbstractButton*>())
            if (catalog::tagOf(button->parentWidget()) == courseId) course = button;
        if (!course) fail("no course tile");
        watchList(rows);
        const auto start = Clock::now();
        course->click();
        if (std::size_t(control<QTreeWidget>(catalog_, "ListCatalog")->topLevelItemCount()) != rows)
            fail("course rows missing");
        return finish(start, 1);
    }

private:
    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "bench_e2e: %s\n", why);
        std::exit(1);
    }

    static std::size_t tilesOf(QScrollArea* box) {
        return box->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    }

    void watchList(std::size_t rows) {
        auto* list = control<QTreeWidget>(catalog_, "ListCatalog");
        app->watch([list, rows](QWidget* widget) {
            return widget == list->viewport() && std::size_t(list->topLevelItemCount()) == rows;
        });
    }

    double finish(Clock::time_point start, std::size_t paints) {
        if (paints == 0 || !app->waitForPaints(paints)) fail("not shown");
        if (!widgets::takeRecordedMessageBoxes().empty()) fail("a request failed");
        return msBetween(start, app->lastPaint);
    }

    TcIntf intf_;
    BenchCatalogHost host_;
    QWidget dock_;
    TcCatalogForm* catalog_ = nullptr;
};

// The texts of an answer's rows, as a plain program would keep them (UTF-8).
std::vector<std::map<std::string, QString>> rowsOf(const std::string& body, std::vector<std::string> fields) {
    AnswerDataset answer;
    answer.Load(body);
    std::vector<std::map<std::string, QString>> rows;
    for (answer.First(); !answer.Eof(); answer.Next()) {
        auto& row = rows.emplace_back();
        for (const std::string& field : fields)
            row[field] = fromGbk(answer.FieldByName(field).AsString());
    }
    return rows;
}

// The peer: the same POSTs through bare libcurl, then the same rows in bare widgets; with `clientWork`, also
// what the client's windows must do around them.
class Peer {
public:
    Peer(const std::string& key, const std::string& keyword, bool clientWork)
        : clientWork_(clientWork),
          login_(config::endpoint("login"),
                 form::encode({"version", "user", "passwd"}, {ClientVersion(), "demo1", "demo1pw"}),
                 config::userAgent()),
          rooms_(config::endpoint("room"), form::encode({"k"}, {key}), config::userAgent()),
          courses_(config::endpoint("catalog"), form::encode({"k", "rid"}, {key, "1"}), config::userAgent()),
          search_(config::endpoint("search"), form::encode({"k", "rid", "keyword"}, {key, "1", keyword}),
                  config::userAgent()),
          course_(config::endpoint("course"), form::encode({"k", "sid"}, {key, "202"}), config::userAgent()),
          room2_(config::endpoint("catalog"), form::encode({"k", "rid"}, {key, "2"}), config::userAgent()) {
        window_.resize(792, 520);
        if (clientWork_) {
            XPMenu::apply(&window_);
            busy_.setFixedSize(378, 64);
            auto* text = new QLabel(QStringLiteral("正在载入，请稍后..."), &busy_);
            text->move(61, 22);
        }
        for (BarePost* post : {&login_, &rooms_, &courses_, &search_, &course_, &room2_})
            if (post->send() < 0) std::exit(1);
        roomRows_ = rowsOf(rooms_.body(), {"rname", "summary", "enddate"});
        courseRows_ = rowsOf(courses_.body(), {"name", "num"});
        room2Rows_ = rowsOf(room2_.body(), {"name", "num"});
        searchRows_ = rowsOf(search_.body(), {"id", "name"});
        lessonRows_ = rowsOf(course_.body(), {"id", "name"});
    }

    double signIn() {
        const auto start = Clock::now();
        post(login_);
        if (clientWork_) makePages();
        post(rooms_);
        return tiles(start, roomRows_, QSize(360, 180), 2, [](QFrame* tile, const auto& row) {
            new QLabel(row.at("rname"), tile);
            (new QLabel(tile))->setGeometry(10, 40, 100, 100);
            auto* summary = new QLabel(row.at("summary"), tile);
            summary->setWordWrap(true);
            summary->setGeometry(120, 40, 220, 120);
            (new QLabel(QStringLiteral("服务有效期：") + row.at("enddate"), tile))->move(10, 160);
        });
    }

    double openRoom() {
        const auto start = Clock::now();
        post(courses_);
        return tiles(start, courseRows_, QSize(120, 190), 5, courseTile);
    }

    double search() {
        const auto start = Clock::now();
        post(search_);
        return list(start, {}, searchRows_);
    }

    // The tree holds the room's courses, as the client's is built from the course tiles.
    double openCourse() {
        const auto start = Clock::now();
        post(course_);
        return list(start, room2Rows_, lessonRows_);
    }

private:
    using Row = std::map<std::string, QString>;

    static void courseTile(QFrame* tile, const Row& row) {
        (new QLabel(row.at("name") + u'(' + row.at("num") + u')', tile))->move(8, 8);
        (new QLabel(tile))->setGeometry(3, 25, 114, 159);
    }

    void post(BarePost& request) {
        if (clientWork_) {
            busy_.show();
            app->processEvents();
        }
        if (request.send() < 0) std::exit(1);
        if (clientWork_) busy_.hide();
    }

    // The catalog window's pages, made once signed in: two tile boxes, and the tree beside the list.
    void makePages() {
        pages_.reset(new QStackedWidget(&window_));
        pages_->resize(window_.size());
        for (int box = 0; box < 2; ++box) {
            auto* area = new QScrollArea;
            area->setWidgetResizable(true);
            area->setWidget(new QWidget);
            widgets::useFlatScrollBars(*area);
            pages_->addWidget(area);
        }
        auto* splitter = new QSplitter;
        new QTreeWidget(splitter);
        auto* list = new QTreeWidget(splitter);
        widgets::useFlatScrollBars(*list);
        pages_->addWidget(splitter);
    }

    template <class Fill>
    double tiles(Clock::time_point start, const std::vector<Row>& rows, QSize size, int perLine, Fill fill) {
        auto* box = new QScrollArea(&window_);
        page_.reset(box);
        box->resize(window_.size());
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        auto showBox = [&] {
            box->setWidget(content);
            app->watch([content](QWidget* widget) { return isTileOf(widget, content); });
            window_.show();
            page_->show();
        };
        if (clientWork_) {
            // The box is on screen first, and each tile shows as soon as it is built.
            widgets::useFlatScrollBars(*box);
            box->setWidgetResizable(true);
            showBox();
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto* tile = new QFrame(content);
            tile->setAutoFillBackground(true);
            tile->setGeometry(QRect(QPoint(10 + int(i % perLine) * (size.width() + 15),
                                           10 + int(i / perLine) * (size.height() + 15)),
                                    size));
            fill(tile, rows[i]);
            auto* button = new QToolButton(tile);
            button->setAutoRaise(true);
            button->setGeometry(1, 1, size.width() - 2, size.height() - 2);
            if (clientWork_) {
                content->setMinimumSize(content->minimumSize().expandedTo(
                    QSize(tile->geometry().right() + 1, tile->geometry().bottom() + 1)));
                tile->show();
                app->processEvents();
            }
        }
        if (!clientWork_) {
            content->adjustSize();
            showBox();
        }
        return finish(start, rows.size());
    }

    double list(Clock::time_point start, const std::vector<Row>& nodes, const std::vector<Row>& rows) {
        page_.reset(new QWidget(&window_));
        page_->resize(window_.size());
        auto* layout = new QHBoxLayout(page_.get());
        auto* tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        for (const Row& node : nodes)
            new QTreeWidgetItem(tree, {node.at("name")});
        auto* list = new QTreeWidget;
        if (clientWork_) widgets::useFlatScrollBars(*list);
        list->setColumnCount(2);
        QList<QTreeWidgetItem*> items;
        int number = 1;
        for (const Row& row : rows)
            items.append(
                row.at("id") == QLatin1String("0")
                    ? new QTreeWidgetItem(QStringList{QString(), row.at("name")})
                    : new QTreeWidgetItem(QStringList{QString::number(number++).rightJustified(3, u'0'),
                                                      QStringLiteral("     ") + row.at("name")}));
        list->addTopLevelItems(items);
        if (!nodes.empty()) layout->addWidget(tree);
        layout->addWidget(list);
        QWidget* viewport = list->viewport();
        app->watch([viewport](QWidget* widget) { return widget == viewport; });
        window_.show();
        page_->show();
        return finish(start, 1);
    }

    static double finish(Clock::time_point start, std::size_t paints) {
        if (!app->waitForPaints(paints)) std::exit(1);
        return msBetween(start, app->lastPaint);
    }

    const bool clientWork_;
    BarePost login_, rooms_, courses_, search_, course_, room2_;
    std::vector<Row> roomRows_, courseRows_, room2Rows_, searchRows_, lessonRows_;
    QWidget window_;
    QWidget busy_{nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint};
    std::unique_ptr<QStackedWidget> pages_;
    std::unique_ptr<QWidget> page_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_e2e <service address> <runs>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QVL_API_BASE", argv[1]);
    PaintClock application(argc, argv);
    app = &application;
    widgets::recordMessageBoxes();
    const int runs = std::atoi(argv[2]);
    const QString keyword = QStringLiteral("方程");
    WindowRequestFeedback feedback;

    const char* const steps[] = {"signin", "room", "search", "course"};
    // Per peer (the bare one, then the one that also does the client's work): each step's figures.
    struct Figures {
        std::map<std::string, std::vector<double>> ours, peer, ratios;
    } figures[2];
    std::unique_ptr<Peer> peers[2];
    // One untimed turn each first: the first run of any code path pays for loading and warming it.
    for (int run = -1; run < runs; ++run) {
        std::map<std::string, double> own, bare[2];
        std::function<void()> turns[3] = {[&] {
                                              Client client(feedback);
                                              own["signin"] = client.signIn();
                                              own["room"] = client.openRoom("1");
                                              own["search"] = client.search(keyword, 23);
                                              client.openRoom("2");
                                              own["course"] = client.openCourse(202, 1000);
                                              for (int which = 0; which < 2; ++which)
                                                  if (!peers[which])
                                                      peers[which] = std::make_unique<Peer>(
                                                          client.key(), toGbk(keyword), which == 1);
                                          },
                                          [&] {
                                              bare[0]["signin"] = peers[0]->signIn();
                                              bare[0]["room"] = peers[0]->openRoom();
                                              bare[0]["search"] = peers[0]->search();
                                              bare[0]["course"] = peers[0]->openCourse();
                                          },
                                          [&] {
                                              bare[1]["signin"] = peers[1]->signIn();
                                              bare[1]["room"] = peers[1]->openRoom();
                                              bare[1]["search"] = peers[1]->search();
                                              bare[1]["course"] = peers[1]->openCourse();
                                          }};
        // The client goes first in the first turn, which makes the peers; then each side takes each place.
        const int first = run < 0 ? 0 : run % 3;
        for (int i = 0; i < 3; ++i)
            turns[(first + i) % 3]();
        if (run < 0) continue;
        for (int which = 0; which < 2; ++which)
            for (const char* step : steps) {
                figures[which].ours[step].push_back(own[step]);
                figures[which].peer[step].push_back(bare[which][step]);
                figures[which].ratios[step].push_back(own[step] / bare[which][step]);
            }
    }
    for (int which = 0; which < 2; ++which)
        for (const char* step : steps)
            std::printf("%s%s %.2f %.2f %.3f\n", step, which ? "+" : "", medianOf(figures[which].ours[step]),
                        medianOf(figures[which].peer[step]), medianOf(figures[which].ratios[step]));
    return 0;
}
