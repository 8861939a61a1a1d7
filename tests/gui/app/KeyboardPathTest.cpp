// The learner's whole path with the keyboard alone: every step below is taken by key events sent to the
// window that has the focus, as a keyboard sends them, shortcuts included.
#include "ClientWindows.h"
#include "ControlBar.h"
#include "GuiTestKit.h"
#include "SignedInClient.h"
#include "account/cUserBasicUnit.h"
#include "app/SettingsFile.h"
#include "catalog/CatalogList.h"
#include "catalog/CatalogTree.h"
#include "catalog/PlainPanel.h"
#include "catalog/TileButton.h"
#include "catalog/cCatalogUnit.h"
#include "widgets/MessageBox.h"
#include "widgets/cProcessUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace testsupport;

extern guitest::RecordingDesktop recordingDesktop;

namespace {

void activate(QWidget* window) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The window that has the focus. The offscreen platform gives the focus to every window shown, the busy
// window of a request included, and does not give it back when that window hides, as a window system does:
// the learner's window takes it back here.
QWindow* focusWindow() {
    QWindow* window = QGuiApplication::focusWindow();
    const TcProcessForm* busy = cProcessForm();
    if (!window || (busy && window == busy->windowHandle())) {
        QWidget* learners =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : guitest::mainWindow();
        activate(learners);
        window = learners->windowHandle();
    }
    return window;
}

// A key as the keyboard gives it: to the window that has the focus, through its shortcuts first.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focusWindow(), key, modifiers);
}

void type(const char* text) {
    for (const char* letter = text; *letter; ++letter)
        QTest::keyClick(focusWindow(), *letter);
}

QWidget* focused() {
    focusWindow();
    return QApplication::focusWidget();
}

// Presses Tab until the focus is on a control that `wanted` accepts; fails after a full round.
template <class Wanted> void tabTo(Wanted wanted, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (int step = 0; step < 40; ++step) {
        if (focused() && wanted(focused())) return;
        press(Qt::Key_Tab, modifiers);
    }
    QFAIL("Tab never reached the control");
}

QString tileName(const QWidget* control) {
    auto* tile = qobject_cast<const TileButton*>(control);
    return tile ? tile->accessibleName() : QString();
}

} // namespace

class KeyboardPathTest : public QObject {
    Q_OBJECT

    guitest::ClientUnderTest client;
    std::unique_ptr<FakeService>& service = client.service;
    std::unique_ptr<TcIntf>& intf = client.intf;
    std::unique_ptr<TcMainForm>& mainForm = client.mainForm;
    QTemporaryDir folder;

    int page() const {
        return guitest::named<QStackedWidget>(guitest::catalogWindow(), "PageControl1")->currentIndex();
    }

    // Signs in by typing into the login window: the user, Tab, the password, Enter.
    void signInByKeys() {
        guitest::whenModal<TcLoginForm>([](TcLoginForm& login) {
            activate(&login);
            QCOMPARE(focused(), guitest::named<QLineEdit>(login, "eUser"));
            type("alice");
            press(Qt::Key_Tab);
            QCOMPARE(focused(), guitest::named<QLineEdit>(login, "ePasswd"));
            type("pw1");
            press(Qt::Key_Return);
        });
        mainForm = std::make_unique<TcMainForm>(*intf);
        QVERIFY(guitest::catalogWindow());
        mainForm->show();
        activate(mainForm.get());
    }

private slots:
    void init() {
        client.start();
        recordingDesktop.started.clear();
    }

    void cleanup() { client.stop(); }

    void escapeCancelsTheLogin() {
        guitest::whenModal<TcLoginForm>([](TcLoginForm& login) {
            activate(&login);
            type("alice");
            press(Qt::Key_Escape);
        });
        mainForm = std::make_unique<TcMainForm>(*intf);
        QVERIFY(mainForm->Terminated());
        QVERIFY(intf->Status.empty());
        QVERIFY(service->requestsTo("/v1/login").empty());
    }

    // Tab goes through the login window's boxes in their order, then its buttons and links, and round.
    void tabReachesEveryLoginControl() {
        QStringList reached;
        guitest::whenModal<TcLoginForm>([&](TcLoginForm& login) {
            activate(&login);
            for (int step = 0; step < 14; ++step) {
                reached << focused()->objectName();
                press(Qt::Key_Tab);
            }
            guitest::named<QToolButton>(login, "ButtonClose")->click();
        });
        mainForm = std::make_unique<TcMainForm>(*intf);
        QCOMPARE(reached, (QStringList{"eUser", "ePasswd", "ecRememberPassword", "eUIStyle", "ButtonOk",
                                       "SpeedButton2", "SpeedButton1", "Label6", "Label4", "Label7", "Label5",
                                       "SpeedButton3", "ButtonClose", "eUser"}));
    }

    // Sign in, open a room, a course and a lesson; the lesson reaches the player.
    void browseToALessonAndPlayIt() {
        const QString player = folder.filePath(QStringLiteral("qvlPlay.exe"));
        QFile(player).open(QIODevice::WriteOnly);
        settings::write("qlvPlayFile", QFile::encodeName(player).toStdString());

        signInByKeys();
        QCOMPARE(QString::fromStdString(service->requestsTo("/v1/login").at(0).field("user")),
                 QStringLiteral("alice"));

        // The frame buttons, the account buttons and the search line come before the tiles, as they are read.
        tabTo([this](QWidget* control) {
            return control == guitest::named<QToolButton>(mainForm, "SpeedButton3");
        });
        QStringList reached;
        tabTo([&](QWidget* control) {
            reached << control->objectName();
            return qobject_cast<TileButton*>(control) != nullptr;
        });
        QCOMPARE(reached,
                 (QStringList{"SpeedButton3", "SpeedButton2", "SpeedButton1", "ButtonUserBasic",
                              "ButtonGetPasswd", "eSearch", "ButtonSearch", "ButtonReturn", QString()}));
        QCOMPARE(tileName(focused()), QStringLiteral("数学"));
        press(Qt::Key_Right);
        QCOMPARE(tileName(focused()), QStringLiteral("英语"));
        press(Qt::Key_Left);
        press(Qt::Key_Return);
        QCOMPARE(page(), 1);
        QCOMPARE(QString::fromStdString(service->requestsTo("/v1/catalog").at(0).field("rid")),
                 QStringLiteral("R1"));

        // The course tiles: down a column, with the view following the focus below the fold.
        QCOMPARE(focused(), guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList"));
        press(Qt::Key_Tab);
        QCOMPARE(tileName(focused()), QStringLiteral("课程1(1)"));
        press(Qt::Key_Down);
        QCOMPARE(tileName(focused()), QStringLiteral("课程6(6)"));
        QCOMPARE(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList")
                     ->verticalScrollBar()
                     ->value(),
                 0);
        press(Qt::Key_Down);
        QCOMPARE(tileName(focused()), QStringLiteral("课程11(11)"));
        const QWidget* tile = focused()->parentWidget();
        const QRect inView =
            guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList")->viewport()->rect();
        QVERIFY(inView.contains(QRect(
            tile->mapTo(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList")->viewport(),
                        QPoint()),
            tile->size())));
        press(Qt::Key_Space);
        QCOMPARE(page(), 2);
        QCOMPARE(QString::fromStdString(service->requestsTo("/v1/course").at(0).field("sid")),
                 QStringLiteral("111"));

        // In the tree a move of the selection opens the course it comes to, and so does Enter; the room opens
        // nothing.
        tabTo([](QWidget* control) {
            return control == guitest::named<CatalogTree>(guitest::catalogWindow(), "TreeView");
        });
        service->clearRequests();
        press(Qt::Key_Home);
        QVERIFY(service->requestsTo("/v1/course").empty());
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        QStringList opened;
        for (const RecordedRequest& request : service->requestsTo("/v1/course"))
            opened << QString::fromStdString(request.field("sid"));
        QCOMPARE(opened, (QStringList{"101", "101", "102"}));

        // In the list Enter plays the row it is on; a header row plays nothing.
        press(Qt::Key_Tab);
        QCOMPARE(focused(), guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog"));
        press(Qt::Key_Home);
        press(Qt::Key_Return);
        QVERIFY(service->requestsTo("/v1/detail").empty());
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(service->requestsTo("/v1/detail").size(), 1u);
        QCOMPARE(QString::fromStdString(service->requestsTo("/v1/detail").at(0).field("purl")),
                 QStringLiteral("P7"));
        const std::vector<widgets::ShownMessage> shown = widgets::takeRecordedMessageBoxes();
        if (shown.empty()) {
            QCOMPARE(recordingDesktop.started.size(), 1u);
            QCOMPARE(recordingDesktop.started.at(0).arguments.value(0),
                     QStringLiteral("http://media.test/7.mp4|函数"));
        } else {
            // A player of that name already runs on this machine, without its window: the text went its way.
            QCOMPARE(shown.at(0).text, QStringLiteral("Quorvel课件播放器找开失败。"));
        }
    }

    // Search, then back by Backspace and Alt+Left; Backspace in the search line edits it.
    void searchAndGoBack() {
        signInByKeys();
        tabTo([this](QWidget* control) { return control == guitest::named<QLineEdit>(mainForm, "eSearch"); });
        type("dsx");
        press(Qt::Key_Backspace);
        QCOMPARE(guitest::named<QLineEdit>(mainForm, "eSearch")->text(), QStringLiteral("ds"));
        QCOMPARE(page(), 0);
        press(Qt::Key_Return);
        QCOMPARE(page(), 2);
        QCOMPARE(QString::fromStdString(service->requestsTo("/v1/search").at(0).field("keyword")),
                 QStringLiteral("ds"));
        QCOMPARE(guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog")->topLevelItemCount(),
                 1);

        tabTo([](QWidget* control) {
            return control == guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog");
        });
        press(Qt::Key_Backspace);
        QCOMPARE(page(), 1);
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(page(), 0);
        QVERIFY(recordingDesktop.started.empty());
    }

    // The menu opens by the Menu key and by Alt alone; its first entry opens the user information, which Tab
    // goes through and Escape leaves as its cancel button does.
    void openAndLeaveUserInformation() {
        signInByKeys();
        press(Qt::Key_Alt);
        QTRY_VERIFY(guitest::named<QMenu>(mainForm, "PopupMenu1")->isVisible());
        QCOMPARE(guitest::named<QMenu>(mainForm, "PopupMenu1")->activeAction(),
                 guitest::named<QAction>(mainForm, "ItemUserInfo"));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!guitest::named<QMenu>(mainForm, "PopupMenu1")->isVisible());

        QStringList reached;
        bool visibleAfterEscape = true;
        guitest::whenModal<TcUserBasicForm>([&](TcUserBasicForm& window) {
            // A failed check must not leave the window open: the test would wait for it for ever.
            const auto closeAnyway = qScopeGuard([&] { window.reject(); });
            activate(&window);
            // Tab goes through the date picker's day, month and year before it leaves it.
            for (int step = 0; step < 20 && reached.count(QStringLiteral("ename")) < 2; ++step) {
                QWidget* at = focused();
                if (at->objectName() == QLatin1String("qt_spinbox_lineedit")) at = at->parentWidget();
                if (reached.isEmpty() || reached.back() != at->objectName()) reached << at->objectName();
                press(Qt::Key_Tab);
            }
            press(Qt::Key_Escape);
            visibleAfterEscape = window.isVisible();
        });
        press(Qt::Key_Menu);
        QTRY_VERIFY(guitest::named<QMenu>(mainForm, "PopupMenu1")->isVisible());
        press(Qt::Key_Return);
        QVERIFY(!visibleAfterEscape);
        QCOMPARE(reached,
                 (QStringList{"ename", "esex", "ebirthday", "eemail", "eaddress", "eOldPasswd", "eNewPasswd",
                              "eOkPasswd", "SpeedButton1", "SpeedButton2", "SpeedButton3", "ename"}));
        QVERIFY(service->requestsTo("/v1/update").empty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The player's controls: Tab reaches them, a focused button takes Space and Enter, the speed list its
    // arrows, and elsewhere the window's own keys (Space plays, the arrows seek) keep working.
    void playerControlsWorkByKeys() {
        ControlBar bar;
        int windowSpaces = 0;
        auto* space = new QShortcut(Qt::Key_Space, &bar);
        space->setContext(Qt::ApplicationShortcut);
        connect(space, &QShortcut::activated, [&] { ++windowSpaces; });
        QSignalSpy muteClicks(bar.mute, &QToolButton::clicked);
        bar.show();
        activate(&bar);

        tabTo([&](QWidget* control) { return control == bar.mute; });
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        QCOMPARE(muteClicks.size(), 2);
        QCOMPARE(windowSpaces, 0);

        tabTo([&](QWidget* control) { return control == bar.speed; });
        const int speed = bar.speed->currentIndex();
        press(Qt::Key_Down);
        QCOMPARE(bar.speed->currentIndex(), speed + 1);

        tabTo([&](QWidget* control) { return control == bar.seekBar; });
        press(Qt::Key_Space);
        QCOMPARE(windowSpaces, 1);
    }
};

int runKeyboardPathTests(int argc, char** argv) {
    KeyboardPathTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KeyboardPathTest.moc"
