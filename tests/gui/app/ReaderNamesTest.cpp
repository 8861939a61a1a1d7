// What a screen reader is told of each window, through Qt's accessibility interfaces: every control that
// acts or holds a value is named as a learner says it and has its role, edit boxes are labelled by their
// captions, decorations are passed by, links are links.
#include "ClientWindows.h"
#include "ControlBar.h"
#include "GuiTestKit.h"
#include "ReaderCheck.h"
#include "SignedInClient.h"
#include "account/cNewVersionUnit.h"
#include "account/cUserBasicUnit.h"
#include "catalog/CatalogList.h"
#include "catalog/PlainPanel.h"
#include "catalog/TileButton.h"
#include "catalog/cCatalogUnit.h"
#include "widgets/LinkLabel.h"

#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace testsupport;

// The same recorder that the main window tests use, so init clears it before each test here as
// well.
extern guitest::RecordingDesktop recordingDesktop;

namespace {

// One expected row: the control's object name, its accessibility role and the name that is read
// out. The name is UTF-16, so the Chinese texts are written as u"" literals.
struct Told {
    const char* control;
    QAccessible::Role role;
    const char16_t* name;
};

// Object names of an edit box or list and of the label that must be tied to it.
struct Caption {
    const char* box;
    const char* caption;
};

// Each control of `window` named in `table` is told with its role and name.
void checkTable(QWidget* window, std::initializer_list<Told> table) {
    // The checks return from this helper when they fail, not from the calling test: the remaining
    // rows are skipped and the test is marked as failed, but the caller carries on.
    for (const Told& row : table) {
        auto* control = window->findChild<QObject*>(QLatin1String(row.control));
        // findChild looks only at descendants, so a row about the window itself, such as
        // cLoginForm, is matched here.
        if (!control && window->objectName() == QLatin1String(row.control)) control = window;
        QVERIFY2(control, row.control);
        QAccessibleInterface* view = guitest::readerView(control);
        QVERIFY2(view, row.control);
        // A mismatch prints the role that was found in hexadecimal, the notation in which Qt lists
        // the values of QAccessible::Role.
        QVERIFY2(view->role() == row.role,
                 qPrintable(QStringLiteral("%1: role 0x%2").arg(row.control).arg(int(view->role()), 0, 16)));
#ifdef Q_OS_UNIX
        // There a list box is told by its value, and readers take its name from the caption related to it.
        if (row.role == QAccessible::ComboBox) {
            // Compares the name set on the widget instead of the one the interface reports. The
            // cast relies on rows with this role naming widgets, as combo boxes are.
            QCOMPARE(static_cast<QWidget*>(control)->accessibleName(), QString::fromUtf16(row.name));
            continue;
        }
#endif
        QCOMPARE(view->text(QAccessible::Name), QString::fromUtf16(row.name));
    }
}

// Checks the relation between box and label, which the name check in checkTable does not cover: a
// box can have the right name without being tied to its caption.
void checkCaptions(QWidget* window, std::initializer_list<Caption> captions) {
    for (const Caption& pair : captions) {
        auto* box = window->findChild<QWidget*>(QLatin1String(pair.box));
        auto* caption = window->findChild<QLabel*>(QLatin1String(pair.caption));
        QVERIFY2(box && caption, pair.box);
        QVERIFY2(guitest::labelledBy(box, caption), pair.box);
    }
}

// A picture counts as passed by when its accessibility state is invisible, even though it is drawn
// on the screen. This tells something only while the window is shown, since Qt reports hidden
// widgets as invisible as well.
void checkDecorationsPassedBy(QWidget* window, std::initializer_list<const char*> pictures) {
    for (const char* picture : pictures) {
        auto* widget = window->findChild<QWidget*>(QLatin1String(picture));
        QVERIFY2(widget, picture);
        QVERIFY2(guitest::readerView(widget)->state().invisible, picture);
    }
}

// Catches what the tables leave out: a control added later without a name fails here, and the
// message lists all the unnamed ones.
void checkAllNamed(QWidget* window) {
    const QStringList unnamed = guitest::unnamedControls(window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// Takes only the panels directly inside the scroll area's content, so a panel nested in a tile
// does not count as another tile, and skips panels without a button. The buttons follow the order
// of the child list, on which the indexes used in mainWindow rely.
QList<TileButton*> tilesOf(QScrollArea* box) {
    QList<TileButton*> buttons;
    for (auto* tile : box->widget()->findChildren<PlainPanel*>(Qt::FindDirectChildrenOnly))
        if (auto* button = tile->findChild<TileButton*>()) buttons << button;
    return buttons;
}

} // namespace

class ReaderNamesTest : public QObject {
    Q_OBJECT

    guitest::ClientUnderTest client;
    // These two are shorthands for members of client and must be declared after it, because
    // members are initialised in the order of their declaration.
    std::unique_ptr<TcIntf>& intf = client.intf;
    std::unique_ptr<TcMainForm>& mainForm = client.mainForm;

private slots:
    // Prepares the client without a main form. Tests that need one create it themselves, after
    // they have registered what is to happen in the login window.
    void init() {
        client.start();
        recordingDesktop.opened.clear();
    }

    void cleanup() { client.stop(); }

    void loginWindow() {
        // Only registers the callback. It runs when the main form is constructed at the end of the
        // test, because the login window comes up modally from there.
        guitest::whenModal<TcLoginForm>([](TcLoginForm& login) {
            checkTable(&login, {{"cLoginForm", QAccessible::Dialog, u"Quorvel云客户端"},
                                {"eUser", QAccessible::EditableText, u"用户/卡号"},
                                {"ePasswd", QAccessible::EditableText, u"密码"},
                                {"ecRememberPassword", QAccessible::CheckBox, u"记住密码"},
                                {"eUIStyle", QAccessible::ComboBox, u"界面风格"},
                                {"ButtonOk", QAccessible::Button, u"登录"},
                                {"SpeedButton2", QAccessible::Button, u"取消"},
                                {"SpeedButton1", QAccessible::Button, u"免费试听"},
                                {"SpeedButton3", QAccessible::Button, u"最小化"},
                                {"ButtonClose", QAccessible::Button, u"关闭"},
                                {"Label6", QAccessible::Link, u"我的Quorvel"},
                                {"Label4", QAccessible::Link, u"用户注册"},
                                {"Label7", QAccessible::Link, u"忘记口令"},
                                {"Label5", QAccessible::Link, u"关注Quorvel微博"}});
            // The check box and the style list are tied to labels too, not just the two edit
            // boxes.
            checkCaptions(&login, {{"eUser", "Label1"},
                                   {"ePasswd", "Label2"},
                                   {"ecRememberPassword", "Label3"},
                                   {"eUIStyle", "Label8"}});
            checkDecorationsPassedBy(&login, {"ImageClient"});
            checkAllNamed(&login);
            // A reader follows a link by its action, as a click does.
            QAccessibleActionInterface* link =
                guitest::readerView(guitest::named<QLabel>(login, "Label7"))->actionInterface();
            QVERIFY(link);
            // Exactly one action is offered, so a reader has no second, differently named way to
            // follow the link.
            QCOMPARE(link->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            link->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(recordingDesktop.opened,
                     std::vector<QString>{QStringLiteral("http://site.test/sitecp.html?action=forget")});
            // Ends the modal window; until then the construction of the main form does not return.
            guitest::named<QToolButton>(login, "ButtonClose")->click();
        });
        // This is where the login window appears and the checks above are carried out.
        mainForm = std::make_unique<TcMainForm>(*intf);
    }

    void newVersionWindow() {
        TcNewVersionForm window;
        // Set here because the dialog is read out by its window title, which the first row of the
        // table expects.
        window.setWindowTitle(QStringLiteral("Quorvel云客户端"));
        window.show();
        checkTable(&window, {{"cNewVersionForm", QAccessible::Dialog, u"Quorvel云客户端"},
                             {"ButtonDownload", QAccessible::Button, u"下载升级"},
                             {"SpeedButton2", QAccessible::Button, u"取消"}});
        checkDecorationsPassedBy(&window, {"Image1", "Image2"});
        checkAllNamed(&window);
    }

    void userInformationWindow() {
        // Filled in by hand, since this test opens the window directly without a sign-in that
        // would supply it.
        intf->Key = "KEY1";
        TcUserBasicForm window(*intf);
        window.show();
        // Runs the calls the window has queued to itself, without waiting for the event loop, so
        // that the controls are read in the state those calls leave them in.
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
        checkTable(&window, {{"ename", QAccessible::EditableText, u"姓名"},
                             {"esex", QAccessible::ComboBox, u"性别"},
                             {"ebirthday", QAccessible::SpinBox, u"生日"},
                             {"eemail", QAccessible::EditableText, u"邮件"},
                             {"eaddress", QAccessible::EditableText, u"地址"},
                             {"eOldPasswd", QAccessible::EditableText, u"旧口令"},
                             {"eNewPasswd", QAccessible::EditableText, u"新口令"},
                             {"eOkPasswd", QAccessible::EditableText, u"确定口令"},
                             {"SpeedButton1", QAccessible::Button, u"确定"},
                             {"SpeedButton2", QAccessible::Button, u"取消"},
                             {"SpeedButton3", QAccessible::Button, u"关闭"}});
        // The sex list has no caption to be read by, so it says its own name, and its choice as its value.
        auto* sex = window.findChild<QComboBox*>(QStringLiteral("esex"));
        QCOMPARE(guitest::spokenName(sex), QStringLiteral("性别"));
        QCOMPARE(guitest::readerView(sex)->text(QAccessible::Value), QStringLiteral("男"));
        // Choosing the second entry must change the value that is read, while the name stays the
        // one checked above.
        sex->setCurrentIndex(1);
        QCOMPARE(guitest::readerView(sex)->text(QAccessible::Value), QStringLiteral("女"));
        QCOMPARE(guitest::readerView(sex)->childCount(), 1);
        // The learner's picture arrives later; until then there is only its name.
        QCOMPARE(guitest::spokenName(guitest::named<QLabel>(window, "ImageUser")), QStringLiteral("头像"));
        checkCaptions(&window, {{"ename", "Label2"},
                                {"ebirthday", "Label4"},
                                {"eemail", "Label5"},
                                {"eaddress", "Label6"},
                                {"eOldPasswd", "Label7"},
                                {"eNewPasswd", "Label8"},
                                {"eOkPasswd", "Label9"}});
        checkDecorationsPassedBy(&window, {"Image1", "Image2"});
        checkAllNamed(&window);
    }

    // The rooms, the courses of a room and a course's catalog, each page read while it shows.
    void mainWindow() {
        guitest::whenModal<TcLoginForm>([](TcLoginForm& login) {
            guitest::named<QLineEdit>(login, "eUser")->setText(QStringLiteral("alice"));
            guitest::named<QLineEdit>(login, "ePasswd")->setText(QStringLiteral("pw1"));
            guitest::named<QToolButton>(login, "ButtonOk")->click();
        });
        // The sign-in registered above runs inside this constructor, so the catalog is expected as
        // soon as it returns.
        mainForm = std::make_unique<TcMainForm>(*intf);
        QVERIFY(guitest::catalogWindow());
        // The window must be on screen before it is read. Qt reports widgets that are not shown as
        // invisible, so the check of the decorations below would otherwise hold for everything.
        mainForm->show();
        checkTable(mainForm.get(), {{"cMainForm", QAccessible::Window, u"Quorvel云客户端"},
                                    {"SpeedButton1", QAccessible::Button, u"关闭"},
                                    {"SpeedButton2", QAccessible::Button, u"最小化"},
                                    {"SpeedButton3", QAccessible::Button, u"菜单"},
                                    {"ButtonUserBasic", QAccessible::Button, u"用户信息"},
                                    {"ButtonGetPasswd", QAccessible::Button, u"忘记口令"},
                                    {"eSearch", QAccessible::EditableText, u"搜索课件"},
                                    {"ButtonSearch", QAccessible::Button, u"搜索"},
                                    {"ButtonReturn", QAccessible::Button, u"返回"},
                                    {"PopupMenu1", QAccessible::PopupMenu, u"菜单"},
                                    {"TreeView", QAccessible::Tree, u"课程目录"},
                                    {"ListCatalog", QAccessible::Tree, u"课时列表"}});
        checkDecorationsPassedBy(mainForm.get(), {"Image3", "Image4", "Image5", "Image1"});

        const QList<TileButton*> rooms =
            tilesOf(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxRoomList"));
        // Guards the indexing that follows, as a failed comparison leaves the test.
        QCOMPARE(rooms.size(), 2);
        for (TileButton* room : rooms)
            QCOMPARE(guitest::readerView(room)->role(), QAccessible::Button);
        QCOMPARE(guitest::spokenName(rooms[0]), QStringLiteral("数学"));
        QCOMPARE(guitest::spokenName(rooms[1]), QStringLiteral("英语"));
        // The description adds what the name leaves out: the room's text and, on a second line,
        // the date until which the service is valid.
        QCOMPARE(guitest::readerView(rooms[0])->text(QAccessible::Description),
                 QStringLiteral("代数与几何\n服务有效期：2030-01-01"));
        checkAllNamed(mainForm.get());

        // Opening a room turns the stack to page 1, and opening a course below turns it to page 2.
        // The search for unnamed controls is repeated after each step, because every page brings
        // its own controls.
        rooms[0]->click();
        QCOMPARE(guitest::named<QStackedWidget>(guitest::catalogWindow(), "PageControl1")->currentIndex(), 1);
        const QList<TileButton*> courses =
            tilesOf(guitest::named<QScrollArea>(guitest::catalogWindow(), "BoxCourseList"));
        QCOMPARE(courses.size(), 12);
        // Each name ends with a number in brackets; checking the first and the last of the twelve
        // covers both ends of the list.
        QCOMPARE(guitest::spokenName(courses[0]), QStringLiteral("课程1(1)"));
        QCOMPARE(guitest::spokenName(courses[11]), QStringLiteral("课程12(12)"));
        checkAllNamed(mainForm.get());

        courses[6]->click();
        QCOMPARE(guitest::named<QStackedWidget>(guitest::catalogWindow(), "PageControl1")->currentIndex(), 2);
        checkAllNamed(mainForm.get());
        // The rows are read without the blanks that set the names off in the drawing; the header row's empty
        // number cell says the header.
        QAccessibleTableInterface* rows =
            guitest::readerView(guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog"))
                ->tableInterface();
        // The interface is null when the view is not offered as a table, and every later step goes
        // through it.
        QVERIFY(rows);
        // Readers meet the rows once the list has laid them out.
        QTRY_VERIFY(rows->cellAt(2, 1));
        // Three rows of two cells in reading order, matching the loops below: entry row * 2 +
        // column, so the cell at row 1, column 1 is entry 3, 函数.
        const QStringList expected = {QStringLiteral("第一章"), QStringLiteral("第一章"),
                                      QStringLiteral("1"),      QStringLiteral("函数"),
                                      QStringLiteral("2"),      QStringLiteral("极限")};
        QStringList spoken;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column)
                spoken << rows->cellAt(row, column)->text(QAccessible::Name);
        QCOMPARE(spoken, expected);
        // The same cell as cellAt(1, 1), read from the list item: the five leading blanks are
        // still in the drawn text and are missing only from the spoken one.
        QCOMPARE(
            guitest::named<CatalogList>(guitest::catalogWindow(), "ListCatalog")->topLevelItem(1)->text(1),
            QStringLiteral("     函数"));
    }

    void playerControls() {
        // The bar is tested alone; this test creates no main form and no sign-in.
        ControlBar bar;
        // As the window does on its start.
        bar.showVolume(1.0f, false);
        bar.show();
        checkTable(&bar, {{"seekBar", QAccessible::Slider, u"播放进度"},
                          {"speed", QAccessible::ComboBox, u"播放速度"}});
        // The first entry spells out its pair type, so that the braced ones after it convert to
        // the same type and the different button and slider pointers all become QWidget*.
        for (const auto& [control, name] :
             {std::pair<QWidget*, QString>{bar.playPause, QStringLiteral("播放")},
              {bar.mute, QStringLiteral("静音")},
              {bar.volume, QStringLiteral("音量")},
              {bar.fullScreen, QStringLiteral("全屏")}}) {
            QCOMPARE(guitest::spokenName(control), name);
            // Tests one bit instead of the whole policy, since policies such as StrongFocus
            // contain TabFocus along with other ways to get the focus.
            QVERIFY(control->focusPolicy() & Qt::TabFocus);
        }
        // The names follow the state and say what a press will do next: while playing the button
        // reads 暂停, while muted 取消静音, and in full screen 退出全屏.
        bar.showPlaying(true);
        bar.showVolume(0.5f, true);
        bar.showFullScreen(true);
        QCOMPARE(guitest::spokenName(bar.playPause), QStringLiteral("暂停"));
        QCOMPARE(guitest::spokenName(bar.mute), QStringLiteral("取消静音"));
        QCOMPARE(guitest::spokenName(bar.fullScreen), QStringLiteral("退出全屏"));
        checkAllNamed(&bar);
    }
};

// Counterpart of runMainWindowTests, with the same convention: zero means that every test passed.
int runReaderNamesTests(int argc, char** argv) {
    ReaderNamesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReaderNamesTest.moc"
