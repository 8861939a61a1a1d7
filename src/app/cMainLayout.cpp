// The controls, menu and tray icon of the main window, at their places.
#include "app/ApplicationMinimiser.h"
#include "app/cMainUnit.h"
#include "platform/TrayHost.h"
#include "resources/ArtPicture.h"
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

using controls::flatButton;
using controls::place;

// How often a session without a tray host is looked at again.
constexpr int kTrayHostLookMs = 2000;

QPixmap artPicture(const char* name) {
    return art::picture(QString::fromLatin1(name));
}

QToolButton* pictureButton(QWidget* parent, const char* name, QRect geometry, const char* picture,
                           const QString& caption, const QString& readerName = {}) {
    return controls::iconButton(parent, name, geometry, art::icon(QString::fromLatin1(picture)), caption,
                                readerName);
}

QLabel* statusIcon(QWidget* parent, const char* name, QPoint at, const char* picture) {
    auto* icon = place(new QLabel(parent), name, {at, QSize(16, 16)});
    readers::hideDecoration(icon);
    icon->setPixmap(artPicture(picture));
    return icon;
}

QLabel* statusText(QWidget* parent, const char* name, QPoint at, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

} // namespace

void TcMainForm::buildControls() {
    PanelClient = place(new QFrame(this), "PanelClient", {0, 0, 792, 600});
    PanelClient->setFrameStyle(QFrame::NoFrame);

    Image3 = place(new QLabel(PanelClient), "Image3", {1, 1, 790, 598});
    readers::hideDecoration(Image3);
    Image3->setPixmap(art::picture(u"main-background.jpg"));
    Image3->setScaledContents(true);
    Image3->setCursor(Qt::PointingHandCursor);
    widgets::dragWindowByPress(Image3);

    SpeedButton1 = flatButton(PanelClient, "SpeedButton1", {748, 1, 30, 29}, QStringLiteral("关闭"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TcMainForm::SpeedButton1Click);
    SpeedButton2 = flatButton(PanelClient, "SpeedButton2", {716, 1, 30, 29}, QStringLiteral("最小化"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TcMainForm::SpeedButton2Click);
    SpeedButton3 = flatButton(PanelClient, "SpeedButton3", {684, 1, 30, 29}, QStringLiteral("菜单"));
    connect(SpeedButton3, &QToolButton::clicked, this, &TcMainForm::SpeedButton3Click);
    SpeedButton3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SpeedButton3, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopupMenu1->popup(SpeedButton3->mapToGlobal(at)); });

    ButtonUserBasic = pictureButton(PanelClient, "ButtonUserBasic", {488, 44, 93, 47}, "user-info.png",
                                    QStringLiteral("用户信息"));
    connect(ButtonUserBasic, &QToolButton::clicked, this, &TcMainForm::ButtonUserBasicClick);
    ButtonGetPasswd = pictureButton(PanelClient, "ButtonGetPasswd", {680, 44, 93, 47}, "get-passwd.png",
                                    QStringLiteral("忘记口令"));
    connect(ButtonGetPasswd, &QToolButton::clicked, this, &TcMainForm::ButtonGetPasswdClick);
    // Both lie on the blue title band of the artwork.
    for (QToolButton* onBand : {ButtonUserBasic, ButtonGetPasswd})
        onBand->setStyleSheet(
            QStringLiteral("QToolButton { color: white; } QToolButton:disabled { color: #b0c4de; }"));

    eSearch = place(new QLineEdit(PanelClient), "eSearch", {8, 98, 136, 20});
    eSearch->setMaxLength(50);
    eSearch->setAccessibleName(QStringLiteral("搜索课件"));
    eSearch->installEventFilter(this);
    ButtonSearch = pictureButton(PanelClient, "ButtonSearch", {145, 98, 39, 22}, "search.png", {},
                                 QStringLiteral("搜索"));
    connect(ButtonSearch, &QToolButton::clicked, this, &TcMainForm::ButtonSearchClick);

    LabelMyInfo =
        place(new QLabel(QStringLiteral("我的课程"), PanelClient), "LabelMyInfo", {198, 103, 52, 12});
    QFont bold = font();
    bold.setBold(true);
    LabelMyInfo->setFont(bold);
    QPalette grey = LabelMyInfo->palette();
    grey.setColor(QPalette::WindowText, QColor(0x62, 0x62, 0x62));
    LabelMyInfo->setPalette(grey);

    ButtonReturn =
        pictureButton(PanelClient, "ButtonReturn", {715, 97, 65, 23}, "return.png", QStringLiteral("返回"));
    ButtonReturn->setFont(bold);
    QPalette blue = ButtonReturn->palette();
    blue.setColor(QPalette::ButtonText, Qt::blue);
    ButtonReturn->setPalette(blue);
    connect(ButtonReturn, &QToolButton::clicked, this, &TcMainForm::ButtonReturnClick);

    PanelDock = place(new QFrame(PanelClient), "PanelDock", {7, 126, 779, 451});
    PanelDock->setFrameStyle(QFrame::NoFrame);
    PanelDock->hide();

    buildStatusLine();
    if (accountControlsOff_) disableAccountControls();
    addKeys();
}

// Tab goes through the frame buttons, the account buttons and the search line as they are read, then into the
// catalog docked below them.
void TcMainForm::addKeys() {
    const QList<QWidget*> keyboardOrder = {SpeedButton3,    SpeedButton2, SpeedButton1, ButtonUserBasic,
                                           ButtonGetPasswd, eSearch,      ButtonSearch, ButtonReturn};
    for (qsizetype i = 1; i < keyboardOrder.size(); ++i)
        setTabOrder(keyboardOrder[i - 1], keyboardOrder[i]);

    // A line being edited keeps its Backspace.
    for (const QKeySequence& back : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Left)})
        connect(new QShortcut(back, this), &QShortcut::activated, ButtonReturn, &QToolButton::click);
    connect(new QShortcut(Qt::Key_Menu, this), &QShortcut::activated, this, &TcMainForm::openMenuByKeyboard);
    controls::onAltAlone(this, [this] { openMenuByKeyboard(); });
}

void TcMainForm::buildStatusLine() {
    Image4 = statusIcon(PanelClient, "Image4", {8, 581}, "status-ok.png");
    Label1 = statusText(PanelClient, "Label1", {27, 583}, QStringLiteral("云端服务正常"));
    Image5 = statusIcon(PanelClient, "Image5", {201, 580}, "status-version.png");
    LabelVersion = statusText(PanelClient, "LabelVersion", {222, 584}, {});
    Image1 = statusIcon(PanelClient, "Image1", {403, 581}, "status-user.png");
    LabelUserBaseInfo = statusText(PanelClient, "LabelUserBaseInfo", {424, 583}, {});
}

void TcMainForm::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setAccessibleName(QStringLiteral("菜单"));
    ItemUserInfo = menuItem(PopupMenu1, "ItemUserInfo", QStringLiteral("用户信息"));
    connect(ItemUserInfo, &QAction::triggered, this, &TcMainForm::ItemUserInfoClick);
    ItemGetPasswd = menuItem(PopupMenu1, "ItemGetPasswd", QStringLiteral("忘记密码"));
    connect(ItemGetPasswd, &QAction::triggered, this, &TcMainForm::ItemGetPasswdClick);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    ItemWebsite = menuItem(PopupMenu1, "ItemWebsite", QStringLiteral("Quorvel门户网站"));
    connect(ItemWebsite, &QAction::triggered, this, &TcMainForm::ItemWebsiteClick);
    N5 = menuItem(PopupMenu1, "N5", QStringLiteral("关注Quorvel微博"));
    connect(N5, &QAction::triggered, this, &TcMainForm::N5Click);
    ItemAbout = menuItem(PopupMenu1, "ItemAbout", QStringLiteral("关于(Quorvel云客户端)"));
    connect(ItemAbout, &QAction::triggered, this, &TcMainForm::e2Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    N6 = PopupMenu1->addMenu(QStringLiteral("选项"));
    N6->setObjectName(QStringLiteral("N6"));
    ItemAutoRun = menuItem(N6, "ItemAutoRun", QStringLiteral("开机时自动启动"));
    ItemAutoRun->setCheckable(true);
    connect(ItemAutoRun, &QAction::triggered, this, &TcMainForm::ItemAutoRunClick);
    ItemExit = menuItem(PopupMenu1, "ItemExit", QStringLiteral("退出"));
    connect(ItemExit, &QAction::triggered, this, &TcMainForm::ItemExitClick);
}

void TcMainForm::buildTrayIcon() {
    minimiser_ = new ApplicationMinimiser(this);
    // The icon is made only once the session has a tray host: Qt settles with the first icon, for the whole
    // run, whether it speaks to a StatusNotifierItem host, and a client started at log-on can be up before
    // the panel.
    auto* waitForHost = new QTimer(this);
    waitForHost->setInterval(kTrayHostLookMs);
    const auto makeIconOnceHosted = [this, waitForHost] {
        const platform::TrayHost host = platform::currentTrayHost();
        if (host == platform::TrayHost::None) return;
        waitForHost->deleteLater();
        RzTrayIcon1 = new QSystemTrayIcon(art::applicationIcon(), this);
        RzTrayIcon1->setObjectName(QStringLiteral("RzTrayIcon1"));
        RzTrayIcon1->setContextMenu(PopupMenu1);
        minimiser_->setTray(RzTrayIcon1, host == platform::TrayHost::StatusNotifier);
        RzTrayIcon1->show();
    };
    connect(waitForHost, &QTimer::timeout, this, makeIconOnceHosted);
    makeIconOnceHosted();
    if (!RzTrayIcon1) waitForHost->start();
}
