#include "app/cMainUnit.h"

#include "account/cNewVersionUnit.h"
#include "account/cUserBasicUnit.h"
#include "app/ApplicationMinimiser.h"
#include "app/QvlApplication.h"
#include "app/SettingsFile.h"
#include "app/XPMenu.h"
#include "catalog/CatalogList.h"
#include "catalog/cCatalogUnit.h"
#include "core/GbkText.h"
#include "platform/Autostart.h"
#include "platform/Desktop.h"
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
#include <QStackedWidget>
#include <QToolButton>
#include <memory>

TcMainForm* cMainForm = nullptr;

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
    cMainForm = this;
    setObjectName(QStringLiteral("cMainForm"));
    readers::announceAsWindow(this);
    setFont(songFont(12));
    setFixedSize(792, 600);
    widgets::centreOnScreen(*this);
    buildMenu();
    // The tray icon is there before the login window, so its menu ends the program during the sign-in too.
    buildTrayIcon();
    FormCreate();
    creating_ = false;
}

TcMainForm::~TcMainForm() {
    if (cCatalogForm && PanelDock->isAncestorOf(cCatalogForm)) cCatalogForm = nullptr;
    if (cMainForm == this) cMainForm = nullptr;
}

void TcMainForm::FormCreate() {
    setWindowTitle(widgets::applicationTitle());
    XPMenu::apply(this);

    auto login = std::make_unique<TcLoginForm>(*this, intf_);
    loginForm_ = login.get();
    XPMenu::apply(login.get());
    login->setWindowTitle(widgets::applicationTitle());

    if (ReadSetting("cRememberPassword", "0") == "1") {
        login->eUser->setText(fromGbk(ReadSetting("cUser", "")));
        login->ePasswd->setText(fromGbk(ReadSetting("cPasswd", "")));
        login->ecRememberPassword->setChecked(true);
    }

    login->exec();
    // Made only now: the login window is all that shows before, and the window's pictures, texts and controls
    // would take memory and start time for nothing while it does.
    buildControls();

    // Browsing does not start when the program was told to end during the sign-in.
    if (intf_.Status == "0" && !terminated_) {
        PanelDock->show();
        cCatalogForm = new TcCatalogForm(*this, intf_, PanelDock);
        cCatalogForm->setGeometry(PanelDock->rect());
        cCatalogForm->show();
    }
    LabelUserBaseInfo->setText(fromGbk(intf_.User) + QStringLiteral(",欢迎来到Quorvel！"));
    LabelUserBaseInfo->adjustSize();
    LabelVersion->setText(QStringLiteral("版本V") + fromGbk(ClientVersion()));
    LabelVersion->adjustSize();

    login.reset();
    if (intf_.Status.empty()) ItemExit->trigger();
    ItemAutoRun->setChecked(ReadSetting("StartupWindowsRunSelf", "0") == "1");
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
    messagebox::warning(QStringLiteral("对不起，您没有权限使用本次服务。"));
    return false;
}

// The path grows to the right with every page and must stop short of 返回; its end names where the learner
// is, so a long path gives up its beginning. The tooltip keeps it whole.
void TcMainForm::setPathText(const QString& path) {
    const int room = ButtonReturn->x() - kPathGap - LabelMyInfo->x();
    LabelMyInfo->setText(LabelMyInfo->fontMetrics().elidedText(path, Qt::ElideLeft, room));
    LabelMyInfo->setToolTip(path);
    LabelMyInfo->adjustSize();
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
    for (QToolButton* button : {ButtonUserBasic, ButtonGetPasswd, ButtonSearch})
        if (button) button->setEnabled(false);
    ItemUserInfo->setEnabled(false);
    ItemGetPasswd->setEnabled(false);
}

void TcMainForm::minimiseApplication() {
    minimiser_->minimise();
}

void TcMainForm::handleException(const std::exception& error) {
    QvlApplication::ShowException(error);
}

void TcMainForm::SpeedButton1Click() {
    Terminate();
}

void TcMainForm::ItemExitClick() {
    Terminate();
}

void TcMainForm::SpeedButton2Click() {
    minimiseApplication();
}

void TcMainForm::SpeedButton3Click() {
    PopupMenu1->popup(SpeedButton3->mapToGlobal(QPoint(0, 0)));
}

// Opened from the keyboard, the menu starts on its first item that can be chosen, so the arrows and Enter
// work at once.
void TcMainForm::openMenuByKeyboard() {
    SpeedButton3Click();
    for (QAction* item : PopupMenu1->actions())
        if (item->isEnabled() && !item->isSeparator()) {
            PopupMenu1->setActiveAction(item);
            break;
        }
}

void TcMainForm::ItemWebsiteClick() {
    platform::desktop().openUrl(config::webSiteAddress().toStdString());
}

void TcMainForm::N5Click() {
    platform::desktop().openUrl(config::microblogAddress().toStdString());
}

void TcMainForm::ItemGetPasswdClick() {
    platform::desktop().openUrl(
        (config::webSiteAddress() + QStringLiteral("/sitecp.html?action=forget")).toStdString());
}

// A performed click of a disabled menu item does nothing, which is what keeps the free trial's buttons inert.
void TcMainForm::ButtonGetPasswdClick() {
    ItemGetPasswd->trigger();
}

void TcMainForm::ButtonUserBasicClick() {
    ItemUserInfo->trigger();
}

void TcMainForm::ItemUserInfoClick() {
    if (!CheckServiceRight()) return;
    TcUserBasicForm userBasic(intf_);
    XPMenu::apply(&userBasic);
    userBasic.Image1->setPixmap(ButtonUserBasic->icon().pixmap(32, 32));
    userBasic.setWindowTitle(widgets::applicationTitle());
    userBasic.exec();
}

void TcMainForm::e2Click() {
    messagebox::information(kAboutText, widgets::applicationTitle() + QStringLiteral("(V") +
                                            fromGbk(ClientVersion()) + u')');
}

bool TcMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The key goes on to the search box whatever the handler did.
    if (watched == eSearch && event->type() == QEvent::KeyPress) {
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
    if (loginForm_ && loginForm_->isVisible()) loginForm_->ButtonCloseClick();
}

void SetAutoRun(bool on) {
    platform::setAutostart(toPath(QCoreApplication::applicationFilePath()), on);
}

// The entry changes first and the settings key second; a refused entry leaves the key as it was.
void TcMainForm::ItemAutoRunClick() {
    try {
        SetAutoRun(ItemAutoRun->isChecked());
        WriteSetting("StartupWindowsRunSelf", ItemAutoRun->isChecked() ? "1" : "0");
    } catch (const std::exception& error) {
        handleException(error);
    }
}

void TcMainForm::ButtonSearchClick() {
    const std::string keyword = toGbk(eSearch->text());
    if (gbk::trimmed(keyword).empty()) return;
    if (!CheckServiceRight() || !cCatalogForm) return;
    cCatalogForm->PageControl1->setCurrentIndex(2);
    cCatalogForm->showSearchTitle(eSearch->text());
    FillSearchResults(cCatalogForm->ListCatalog, keyword);
}

void TcMainForm::eSearchKeyPress(QChar Key) {
    if (Key == u'\r') ButtonSearchClick();
}

void TcMainForm::FillSearchResults(CatalogList* List, const std::string& Keyword) {
    List->Load(config::endpoint("search"), {"k", "rid", "keyword"}, {intf_.Key, CurrentRoomId, Keyword},
               QStringLiteral("正在载入，请稍后..."));
}

// The pages keep what they held, so stepping back asks the service nothing.
void TcMainForm::ButtonReturnClick() {
    QStackedWidget* pages = cCatalogForm ? cCatalogForm->PageControl1 : nullptr;
    if (pages && pages->currentIndex() > 0 && !intf_.Key.empty()) {
        pages->setCurrentIndex(pages->currentIndex() - 1);
        cCatalogForm->ShowPath();
        return;
    }
    platform::desktop().startProgram(toPath(QCoreApplication::applicationFilePath()), {});
    Terminate();
}
