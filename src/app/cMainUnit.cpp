#include "app/cMainUnit.h"

#include "account/cNewVersionUnit.h"
#include "account/cUserBasicUnit.h"
#include "app/ApplicationMinimiser.h"
#include "app/QvlApplication.h"
#include "app/SettingsFile.h"
#include "app/XPMenu.h"
#include "catalog/cCatalogUnit.h"
#include "core/GbkText.h"
#include "platform/Autostart.h"
#include "platform/Desktop.h"
#include "platform/FreedMemory.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/PathQString.h"
#include "service/cIntfUnit.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/MessageBox.h"
#include "widgets/ReaderNames.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowMoving.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

const QString kAboutText = QStringLiteral("Quorvel云客户端\n\n"
                                          "登录后浏览您订阅的课堂、课程和课件，"
                                          "课件由Quorvel课件播放器播放。\n\n"
                                          "Quorvel在线课程服务");

// Space kept between the path label and the return button.
constexpr int kPathGap = 8;

} // namespace

TcMainForm::TcMainForm(TcIntf& intf, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), intf_(intf),
      playerHandOff_(intf, [this](const std::string& name, const std::string& fallback) {
          return ReadSetting(name, fallback);
      }) {
    setObjectName(QStringLiteral("cMainForm"));
    widgets::announceAsWindow(this);
    setFont(widgets::songFont(12));
    setFixedSize(792, 600);
    widgets::centreOnScreen(*this);
    buildMenu();
    // The tray icon is there before the login window, so its menu ends the program during the sign-in too.
    buildTrayIcon();
    FormCreate();
    creating_ = false;
}

TcMainForm::~TcMainForm() = default;

void TcMainForm::FormCreate() {
    setWindowTitle(widgets::applicationTitle());
    XPMenu::apply(this);

    auto login = std::make_unique<TcLoginForm>(*this, intf_);
    loginForm_ = login.get();
    XPMenu::apply(login.get());
    login->setWindowTitle(widgets::applicationTitle());

    if (ReadSetting("cRememberPassword", "0") == "1") {
        login->prefill(fromGbk(ReadSetting("cUser", "")), fromGbk(ReadSetting("cPasswd", "")));
    }

    // Making the login window allocates much that it drops again at once (every side of the window icon laid
    // out anew for the window system, the picture decoded before it is converted): once the window is up, the
    // pages that frees go back to the system instead of staying with the process while the learner signs in.
    QTimer::singleShot(0, login.get(), &platform::returnFreedMemory);
    login->exec();
    // Made only now: the login window is all that shows before, and the window's pictures, texts and controls
    // would take memory and start time for nothing while it does.
    buildControls();

    // Browsing does not start when the program was told to end during the sign-in.
    if (intf_.Status == "0" && !terminated_) {
        PanelDock_->show();
        catalog_ = new TcCatalogForm(*this, intf_, PanelDock_);
        catalog_->setGeometry(PanelDock_->rect());
        catalog_->show();
    }
    LabelUserBaseInfo_->setText(fromGbk(intf_.User) + QStringLiteral(",欢迎来到Quorvel！"));
    LabelUserBaseInfo_->adjustSize();
    LabelVersion_->setText(QStringLiteral("版本V") + fromGbk(ClientVersion()));
    LabelVersion_->adjustSize();

    login.reset();
    if (intf_.Status.empty()) ItemExit_->trigger();
    ItemAutoRun_->setChecked(ReadSetting("StartupWindowsRunSelf", "0") == "1");
}

QString TcMainForm::GetSettingsFileName() const {
    return settings::fileName();
}

std::string TcMainForm::ReadSetting(const std::string& name, const std::string& defaultValue) const {
    return settings::read(name, defaultValue);
}

void TcMainForm::WriteSetting(const std::string& name, const std::string& value) {
    settings::write(name, value);
}

bool TcMainForm::CheckServiceRight() {
    if (!intf_.Key.empty() && !CurrentRoomId.empty()) return true;
    widgets::warningBox(QStringLiteral("对不起，您没有权限使用本次服务。"));
    return false;
}

// The path grows to the right with every page and must stop short of 返回; its end names where the learner
// is, so a long path gives up its beginning. The tooltip keeps it whole.
void TcMainForm::setPathText(const QString& path) {
    const int room = ButtonReturn_->x() - kPathGap - LabelMyInfo_->x();
    LabelMyInfo_->setText(LabelMyInfo_->fontMetrics().elidedText(path, Qt::ElideLeft, room));
    LabelMyInfo_->setToolTip(path);
    LabelMyInfo_->adjustSize();
}

void TcMainForm::styleWidget(QWidget* widget) {
    XPMenu::apply(widget);
}

std::string TcMainForm::RequestPlayUrl(const std::string& playKey) {
    return playerHandOff_.RequestPlayUrl(playKey);
}

void TcMainForm::SendToPlayer(const std::string& playText) {
    playerHandOff_.SendToPlayer(playText);
}

// The free trial is chosen in the login window, before the buttons exist; they are made off then.
void TcMainForm::disableAccountControls() {
    accountControlsOff_ = true;
    for (QToolButton* button : {ButtonUserBasic_, ButtonGetPasswd_, ButtonSearch_})
        if (button) button->setEnabled(false);
    ItemUserInfo_->setEnabled(false);
    ItemGetPasswd_->setEnabled(false);
}

void TcMainForm::minimiseApplication() {
    minimiser_->minimise();
}

void TcMainForm::handleException(const std::exception& error) {
    QvlApplication::ShowException(error);
}

// The close button and the menu's exit end the program alike.
void TcMainForm::quit() {
    Terminate();
}

void TcMainForm::showMenu() {
    menu_->popup(menuButton_->mapToGlobal(QPoint(0, 0)));
}

// Opened from the keyboard, the menu starts on its first item that can be chosen, so the arrows and Enter
// work at once.
void TcMainForm::openMenuByKeyboard() {
    showMenu();
    for (QAction* item : menu_->actions())
        if (item->isEnabled() && !item->isSeparator()) {
            menu_->setActiveAction(item);
            break;
        }
}

void TcMainForm::ItemWebsiteClick() {
    platform::desktop().openUrl(config::webSiteAddress().toStdString());
}

void TcMainForm::openMicroblog() {
    platform::desktop().openUrl(config::microblogAddress().toStdString());
}

void TcMainForm::ItemGetPasswdClick() {
    platform::desktop().openUrl(
        (config::webSiteAddress() + QStringLiteral("/sitecp.html?action=forget")).toStdString());
}

// A performed click of a disabled menu item does nothing, which is what keeps the free trial's buttons inert.
void TcMainForm::ButtonGetPasswdClick() {
    ItemGetPasswd_->trigger();
}

void TcMainForm::ButtonUserBasicClick() {
    ItemUserInfo_->trigger();
}

void TcMainForm::ItemUserInfoClick() {
    if (!CheckServiceRight()) return;
    TcUserBasicForm userBasic(intf_);
    XPMenu::apply(&userBasic);
    userBasic.setHeadingPicture(ButtonUserBasic_->icon().pixmap(32, 32));
    userBasic.setWindowTitle(widgets::applicationTitle());
    userBasic.exec();
}

void TcMainForm::showAbout() {
    widgets::informationBox(kAboutText, widgets::applicationTitle() + QStringLiteral("(V") +
                                            fromGbk(ClientVersion()) + u')');
}

bool TcMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The key goes on to the search box whatever the handler did.
    if (watched == eSearch_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QString typed = key->text();
        eSearchKeyPress(enter ? QChar(u'\r') : typed.isEmpty() ? QChar() : typed.front());
    }
    return false;
}

// Closing the main window by the system's means ends the program, as its close button does.
void TcMainForm::closeEvent(QCloseEvent* event) {
    event->accept();
    Terminate();
}

// While the window is being created the message loop has not started: telling the application to quit
// would not reach the modal windows of the sign-in and would make every later modal showing return at once.
// So the sign-in is ended here instead, and the program start does not enter the loop.
void TcMainForm::Terminate() {
    terminated_ = true;
    // A request out or waiting its turn would hold the end up, and its answer is no longer wanted.
    intf_.EndRequests();
    if (creating_)
        endSignIn();
    else
        QCoreApplication::exit(0);
}

// Ends the modal windows of the sign-in, the login window as cancelled. Windows minimised to the tray come
// back first, as a hidden dialog cannot be ended.
void TcMainForm::endSignIn() {
    minimiser_->restore();
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window);
            dialog && dialog != loginForm_ && dialog->isModal())
            dialogs.append(dialog);
    for (const QPointer<QDialog>& dialog : dialogs)
        if (dialog && dialog->isVisible()) dialog->reject();
    if (loginForm_) loginForm_->cancel();
}

void SetAutoRun(bool on) {
    platform::setAutostart(toPath(QCoreApplication::applicationFilePath()), on);
}

// The entry changes first and the settings key second; a refused entry leaves the key as it was.
void TcMainForm::ItemAutoRunClick() {
    try {
        SetAutoRun(ItemAutoRun_->isChecked());
        WriteSetting("StartupWindowsRunSelf", ItemAutoRun_->isChecked() ? "1" : "0");
    } catch (const std::exception& error) {
        handleException(error);
    }
}

void TcMainForm::ButtonSearchClick() {
    const std::string keyword = toGbk(eSearch_->text());
    if (gbk::trimmed(keyword).empty()) return;
    if (!CheckServiceRight() || !catalog_) return;
    catalog_->showCatalogPage();
    catalog_->showSearchTitle(eSearch_->text());
    FillSearchResults(*catalog_, keyword);
}

void TcMainForm::eSearchKeyPress(QChar Key) {
    if (Key == u'\r') ButtonSearchClick();
}

void TcMainForm::FillSearchResults(TcCatalogForm& catalog, const std::string& Keyword) {
    catalog.loadItems(config::endpoint("search"), {"k", "rid", "keyword"},
                      {intf_.Key, CurrentRoomId, Keyword}, QStringLiteral("正在载入，请稍后..."));
}

// The pages keep what they held, so stepping back asks the service nothing.
void TcMainForm::ButtonReturnClick() {
    if (catalog_ && !intf_.Key.empty() && catalog_->stepBack()) return;
    platform::desktop().startProgram(toPath(QCoreApplication::applicationFilePath()), {});
    Terminate();
}
