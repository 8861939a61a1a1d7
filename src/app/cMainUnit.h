#pragma once

#include "account/cLoginUnit.h"
#include "catalog/CatalogHost.h"

#include "catalog/PlayerHandOff.h"

#include <QPointer>
#include <QWidget>
#include <string>

class ApplicationMinimiser;
class TcIntf;
class CatalogList;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QToolButton;

// The main window: the shell around the catalog window, with its frame buttons, pop-up menu, tray icon and
// status line, and the owner of the settings file. Creating it runs the whole sign-in.
class TcMainForm : public QWidget, public CatalogHost, public LoginHost {
    Q_OBJECT
public:
    explicit TcMainForm(TcIntf& intf, QWidget* parent = nullptr);
    ~TcMainForm() override;

    // The settings file (GBK values); see settings::read and settings::write.
    QString GetSettingsFileName() const;
    std::string ReadSetting(const std::string& name, const std::string& defaultValue) const;
    void WriteSetting(const std::string& name, const std::string& value) override;

    // True when the session has a key and a room is open; otherwise warns and gives false.
    bool CheckServiceRight();

    // True once the application has been told to end; the message loop is then not to be entered.
    bool Terminated() const { return terminated_; }

    void setPathText(const QString& path) override;
    void styleWidget(QWidget* widget) override;
    std::string RequestPlayUrl(const std::string& playKey) override;
    void SendToPlayer(const std::string& playText) override;
    void disableAccountControls() override;
    void minimiseApplication() override;
    void handleException(const std::exception& error) override;

    QFrame* PanelClient = nullptr;
    QLabel* Image3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* ButtonUserBasic = nullptr;
    QToolButton* ButtonGetPasswd = nullptr;
    QLineEdit* eSearch = nullptr;
    QToolButton* ButtonSearch = nullptr;
    QLabel* LabelMyInfo = nullptr;
    QToolButton* ButtonReturn = nullptr;
    QFrame* PanelDock = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LabelUserBaseInfo = nullptr;

    QSystemTrayIcon* RzTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ItemUserInfo = nullptr;
    QAction* ItemGetPasswd = nullptr;
    QAction* ItemWebsite = nullptr;
    QAction* N5 = nullptr;
    QAction* ItemAbout = nullptr;
    QMenu* N6 = nullptr;
    QAction* ItemAutoRun = nullptr;
    QAction* ItemExit = nullptr;

    void SpeedButton1Click();
    void ItemExitClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ItemWebsiteClick();
    void N5Click();
    void ItemGetPasswdClick();
    void ButtonGetPasswdClick();
    void ButtonUserBasicClick();
    void ItemUserInfoClick();
    void e2Click();
    void ItemAutoRunClick();

    // Searches the current room for the text of eSearch and shows the hits on the catalog page.
    void ButtonSearchClick();
    // Enter (a carriage return) runs the search, also while ButtonSearch is disabled.
    void eSearchKeyPress(QChar Key);
    // Replaces the rows of `List` with the hits for `Keyword` (GBK, sent as typed) in the current room.
    void FillSearchResults(CatalogList* List, const std::string& Keyword);
    // Back one catalog page; from the room page, or from any page of the free trial, back to the login by
    // starting the client anew.
    void ButtonReturnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildStatusLine();
    void buildMenu();
    void buildTrayIcon();
    void addKeys();
    void openMenuByKeyboard();
    void FormCreate();
    void Terminate();
    void endSignIn();

    TcIntf& intf_;
    ApplicationMinimiser* minimiser_ = nullptr;
    PlayerHandOff playerHandOff_;
    QPointer<TcLoginForm> loginForm_;
    bool creating_ = true;
    bool terminated_ = false;
    bool accountControlsOff_ = false;
};

// Writes (on) or removes (off) the entry that starts this program, minimised, when the user logs on.
void SetAutoRun(bool on);

// The single instance; set as soon as its creation begins, so the windows created meanwhile can reach it.
extern TcMainForm* cMainForm;
