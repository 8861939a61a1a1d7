// The controls, menu and tray icon of the main window, at their places.
#include "app/ApplicationMinimiser.h"
#include "app/cMainUnit.h"
#include "platform/TrayHost.h"
#include "resources/ArtPicture.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/ControlPlacing.h"
#include "widgets/KeyboardUse.h"
#include "widgets/ReaderNames.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowMoving.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

namespace {

using widgets::flatButton;
using widgets::place;

// How often a session without a tray host is looked at again.
constexpr int kTrayHostLookMs = 2000;

QPixmap artPicture(const char* name) {
    return art::picture(QString::fromLatin1(name));
}

// A button without a caption has to pass `readerName`, as ButtonSearch does, since its picture
// alone gives it no text.
QToolButton* pictureButton(QWidget* parent, const char* name, QRect geometry, const char* picture,
                           const QString& caption, const QString& readerName = {}) {
    return widgets::iconButton(parent, name, geometry, art::icon(QString::fromLatin1(picture)), caption,
                               readerName);
}

// The picture is not scaled: one larger than the 16 by 16 box would be cropped.
QLabel* statusIcon(QWidget* parent, const char* name, QPoint at, const char* picture) {
    auto* icon = place(new QLabel(parent), name, {at, QSize(16, 16)});
    widgets::hideDecoration(icon);
    icon->setPixmap(artPicture(picture));
    return icon;
}

// The label is sized to the text it gets here, so whoever changes the text later must call
// adjustSize again, as FormCreate does for the version and user labels.
QLabel* statusText(QWidget* parent, const char* name, QPoint at, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}

// The menu owns the action, so the pointer kept in the form is good for as long as the menu lives.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

// Runs after the login window has closed; until then every pointer set here is null. It relies on
// buildMenu having run, as the menu button opens `menu_`.
void TcMainForm::buildControls() {
    PanelClient_ = place(new QFrame(this), "PanelClient", {0, 0, 792, 600});
    PanelClient_->setFrameStyle(QFrame::NoFrame);

    // Made first among the panel's children, because Qt stacks siblings in the order of their
    // creation: made later, the picture would cover the controls.
    background_ = place(new QLabel(PanelClient_), "Image3", {1, 1, 790, 598});
    widgets::hideDecoration(background_);
    background_->setPixmap(art::picture(u"main-background.jpg"));
    background_->setScaledContents(true);
    background_->setCursor(Qt::PointingHandCursor);
    // The window is frameless and has no title bar to move it by, so a press on the picture does
    // that.
    widgets::dragWindowByPress(background_);

    quitButton_ = flatButton(PanelClient_, "SpeedButton1", {748, 1, 30, 29}, QStringLiteral("关闭"));
    connect(quitButton_, &QToolButton::clicked, this, &TcMainForm::quit);
    minimiseButton_ = flatButton(PanelClient_, "SpeedButton2", {716, 1, 30, 29}, QStringLiteral("最小化"));
    connect(minimiseButton_, &QToolButton::clicked, this, &TcMainForm::minimiseApplication);
    menuButton_ = flatButton(PanelClient_, "SpeedButton3", {684, 1, 30, 29}, QStringLiteral("菜单"));
    connect(menuButton_, &QToolButton::clicked, this, &TcMainForm::showMenu);
    // Without this policy a right click does not emit customContextMenuRequested. That click opens
    // the menu at the pointer, a left click at the button's corner.
    menuButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuButton_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { menu_->popup(menuButton_->mapToGlobal(at)); });

    // ItemUserInfoClick takes this button's icon again as the heading picture of the user window.
    ButtonUserBasic_ = pictureButton(PanelClient_, "ButtonUserBasic", {488, 44, 93, 47}, "user-info.png",
                                     QStringLiteral("用户信息"));
    connect(ButtonUserBasic_, &QToolButton::clicked, this, &TcMainForm::ButtonUserBasicClick);
    ButtonGetPasswd_ = pictureButton(PanelClient_, "ButtonGetPasswd", {680, 44, 93, 47}, "get-passwd.png",
                                     QStringLiteral("忘记口令"));
    connect(ButtonGetPasswd_, &QToolButton::clicked, this, &TcMainForm::ButtonGetPasswdClick);
    // Both lie on the blue title band of the artwork.
    for (QToolButton* onBand : {ButtonUserBasic_, ButtonGetPasswd_})
        onBand->setStyleSheet(
            QStringLiteral("QToolButton { color: white; } QToolButton:disabled { color: #b0c4de; }"));

    // The limit counts UTF-16 units, not GBK bytes: 50 Chinese characters fit and become a keyword
    // of 100 bytes.
    eSearch_ = place(new QLineEdit(PanelClient_), "eSearch", {8, 98, 136, 20});
    eSearch_->setMaxLength(50);
    eSearch_->setAccessibleName(QStringLiteral("搜索课件"));
    // Key presses reach eventFilter before the edit line, and that is how Enter starts the search.
    eSearch_->installEventFilter(this);
    ButtonSearch_ = pictureButton(PanelClient_, "ButtonSearch", {145, 98, 39, 22}, "search.png", {},
                                  QStringLiteral("搜索"));
    connect(ButtonSearch_, &QToolButton::clicked, this, &TcMainForm::ButtonSearchClick);

    // The size suits the first caption only. setPathText measures anew, from this label's left
    // edge to the return button less the gap: 715 - 8 - 198 = 509 pixels for the path.
    LabelMyInfo_ =
        place(new QLabel(QStringLiteral("我的课程"), PanelClient_), "LabelMyInfo", {198, 103, 52, 12});
    QFont bold = font();
    bold.setBold(true);
    LabelMyInfo_->setFont(bold);
    QPalette grey = LabelMyInfo_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x62, 0x62, 0x62));
    LabelMyInfo_->setPalette(grey);

    ButtonReturn_ =
        pictureButton(PanelClient_, "ButtonReturn", {715, 97, 65, 23}, "return.png", QStringLiteral("返回"));
    ButtonReturn_->setFont(bold);
    // setColor without a colour group changes all groups, so the caption would stay blue on a
    // disabled button too.
    QPalette blue = ButtonReturn_->palette();
    blue.setColor(QPalette::ButtonText, Qt::blue);
    ButtonReturn_->setPalette(blue);
    connect(ButtonReturn_, &QToolButton::clicked, this, &TcMainForm::ButtonReturnClick);

    // Stays hidden unless the sign-in succeeds; FormCreate then fills it with the catalog. It ends
    // at 126 + 451 = 577, just above the status line's icons, which begin at 580.
    PanelDock_ = place(new QFrame(PanelClient_), "PanelDock", {7, 126, 779, 451});
    PanelDock_->setFrameStyle(QFrame::NoFrame);
    PanelDock_->hide();

    buildStatusLine();
    // Has to follow the creation of the buttons: disableAccountControls skips null pointers, so an
    // earlier call would leave them enabled.
    if (accountControlsOff_) disableAccountControls();
    addKeys();
}

// Tab goes through the frame buttons, the account buttons and the search line as they are read, then into the
// catalog docked below them.
void TcMainForm::addKeys() {
    const QList<QWidget*> keyboardOrder = {menuButton_,      minimiseButton_, quitButton_,   ButtonUserBasic_,
                                           ButtonGetPasswd_, eSearch_,        ButtonSearch_, ButtonReturn_};
    // Each call puts one widget behind its predecessor, so the pairs must be linked from the
    // front; eight widgets give seven pairs.
    for (qsizetype i = 1; i < keyboardOrder.size(); ++i)
        setTabOrder(keyboardOrder[i - 1], keyboardOrder[i]);

    // A line being edited keeps its Backspace.
    for (const QKeySequence& back : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Left)})
        connect(new QShortcut(back, this), &QShortcut::activated, ButtonReturn_, &QToolButton::click);
    connect(new QShortcut(Qt::Key_Menu, this), &QShortcut::activated, this, &TcMainForm::openMenuByKeyboard);
    widgets::onAltAlone(this, [this] { openMenuByKeyboard(); });
}

// The version and user texts start empty because FormCreate fills them in after buildControls
// returns.
void TcMainForm::buildStatusLine() {
    serviceIcon_ = statusIcon(PanelClient_, "Image4", {8, 581}, "status-ok.png");
    serviceText_ = statusText(PanelClient_, "Label1", {27, 583}, QStringLiteral("云端服务正常"));
    versionIcon_ = statusIcon(PanelClient_, "Image5", {201, 580}, "status-version.png");
    LabelVersion_ = statusText(PanelClient_, "LabelVersion", {222, 584}, {});
    userIcon_ = statusIcon(PanelClient_, "Image1", {403, 581}, "status-user.png");
    LabelUserBaseInfo_ = statusText(PanelClient_, "LabelUserBaseInfo", {424, 583}, {});
}

// Must run before buildTrayIcon, which hands this menu to the tray icon, and before the login
// window, from which disableAccountControls uses two of the items without a null check.
void TcMainForm::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    menu_->setAccessibleName(QStringLiteral("菜单"));
    // ButtonUserBasic triggers this item instead of doing the work itself, so disabling the item
    // also stops the button.
    ItemUserInfo_ = menuItem(menu_, "ItemUserInfo", QStringLiteral("用户信息"));
    connect(ItemUserInfo_, &QAction::triggered, this, &TcMainForm::ItemUserInfoClick);
    ItemGetPasswd_ = menuItem(menu_, "ItemGetPasswd", QStringLiteral("忘记密码"));
    connect(ItemGetPasswd_, &QAction::triggered, this, &TcMainForm::ItemGetPasswdClick);
    menu_->addSeparator()->setObjectName(QStringLiteral("N3"));
    ItemWebsite_ = menuItem(menu_, "ItemWebsite", QStringLiteral("Quorvel门户网站"));
    connect(ItemWebsite_, &QAction::triggered, this, &TcMainForm::ItemWebsiteClick);
    microblogItem_ = menuItem(menu_, "N5", QStringLiteral("关注Quorvel微博"));
    connect(microblogItem_, &QAction::triggered, this, &TcMainForm::openMicroblog);
    ItemAbout_ = menuItem(menu_, "ItemAbout", QStringLiteral("关于(Quorvel云客户端)"));
    connect(ItemAbout_, &QAction::triggered, this, &TcMainForm::showAbout);
    menu_->addSeparator()->setObjectName(QStringLiteral("N1"));
    optionsMenu_ = menu_->addMenu(QStringLiteral("选项"));
    optionsMenu_->setObjectName(QStringLiteral("N6"));
    ItemAutoRun_ = menuItem(optionsMenu_, "ItemAutoRun", QStringLiteral("开机时自动启动"));
    ItemAutoRun_->setCheckable(true);
    // A click flips the check mark before `triggered` is emitted, so the handler reads the new
    // state: from off, it sees true and stores "1". setChecked does not emit `triggered`, so
    // showing the stored state in FormCreate writes nothing.
    connect(ItemAutoRun_, &QAction::triggered, this, &TcMainForm::ItemAutoRunClick);
    // FormCreate triggers this item itself when the sign-in leaves no status.
    ItemExit_ = menuItem(menu_, "ItemExit", QStringLiteral("退出"));
    connect(ItemExit_, &QAction::triggered, this, &TcMainForm::quit);
}

void TcMainForm::buildTrayIcon() {
    // Made whether or not a tray host is ever found, since minimiseApplication and endSignIn use
    // it without a null check.
    minimiser_ = new ApplicationMinimiser(this);
    // The icon is made only once the session has a tray host: Qt settles with the first icon, for the whole
    // run, whether it speaks to a StatusNotifierItem host, and a client started at log-on can be up before
    // the panel.
    auto* waitForHost = new QTimer(this);
    waitForHost->setInterval(kTrayHostLookMs);
    const auto makeIconOnceHosted = [this, waitForHost] {
        const platform::TrayHost host = platform::currentTrayHost();
        if (host == platform::TrayHost::None) return;
        // Not a plain delete, as this may be running inside the timer's own timeout signal.
        waitForHost->deleteLater();
        trayIcon_ = new QSystemTrayIcon(art::applicationIcon(), this);
        trayIcon_->setObjectName(QStringLiteral("RzTrayIcon1"));
        trayIcon_->setContextMenu(menu_);
        minimiser_->setTray(trayIcon_, host == platform::TrayHost::StatusNotifier);
        trayIcon_->show();
        widgets::nameTrayIcon(widgets::applicationTitle());
    };
    connect(waitForHost, &QTimer::timeout, this, makeIconOnceHosted);
    // The direct call serves a session that already has a host; the timer starts only if that call
    // made no icon. The login window's event loop drives the timer too, so the icon can appear
    // during the sign-in.
    makeIconOnceHosted();
    if (!trayIcon_) waitForHost->start();
}
