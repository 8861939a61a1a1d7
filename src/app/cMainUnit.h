#pragma once

#include "account/cLoginUnit.h"
#include "catalog/CatalogHost.h"

#include "catalog/PlayerHandOff.h"

#include <QPointer>
#include <QWidget>
#include <string>

class ApplicationMinimiser;
class TcIntf;
class TcCatalogForm;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QFrame* PanelClient_ = nullptr;
    QLabel* background_ = nullptr;
    QToolButton* quitButton_ = nullptr;
    QToolButton* minimiseButton_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QToolButton* ButtonUserBasic_ = nullptr;
    QToolButton* ButtonGetPasswd_ = nullptr;
    QLineEdit* eSearch_ = nullptr;
    QToolButton* ButtonSearch_ = nullptr;
    QLabel* LabelMyInfo_ = nullptr;
    QToolButton* ButtonReturn_ = nullptr;
    QFrame* PanelDock_ = nullptr;
    QLabel* serviceIcon_ = nullptr;
    QLabel* serviceText_ = nullptr;
    QLabel* versionIcon_ = nullptr;
    QLabel* LabelVersion_ = nullptr;
    QLabel* userIcon_ = nullptr;
    QLabel* LabelUserBaseInfo_ = nullptr;

    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* ItemUserInfo_ = nullptr;
    QAction* ItemGetPasswd_ = nullptr;
    QAction* ItemWebsite_ = nullptr;
    QAction* microblogItem_ = nullptr;
    QAction* ItemAbout_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QAction* ItemAutoRun_ = nullptr;
    QAction* ItemExit_ = nullptr;

    void quit();
    void showMenu();
    void ItemWebsiteClick();
    void openMicroblog();
    void ItemGetPasswdClick();
    void ButtonGetPasswdClick();
    void ButtonUserBasicClick();
    void ItemUserInfoClick();
    void showAbout();
    void ItemAutoRunClick();

    // Searches the current room for the text of eSearch and shows the hits on the catalog page.
    void ButtonSearchClick();
    // Enter (a carriage return) runs the search, also while ButtonSearch is disabled.
    void eSearchKeyPress(QChar Key);
    // Replaces the items of the catalog page with the hits for `Keyword` (GBK, sent as typed) in the current
    // room.
    void FillSearchResults(TcCatalogForm& catalog, const std::string& Keyword);
    // Back one catalog page; from the room page, or from any page of the free trial, back to the login by
    // starting the client anew.
    void ButtonReturnClick();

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
    // Docked into PanelDock once the sign-in is over, and destroyed with it.
    TcCatalogForm* catalog_ = nullptr;
    bool creating_ = true;
    bool terminated_ = false;
    bool accountControlsOff_ = false;
};

// Writes (on) or removes (off) the entry that starts this program, minimised, when the user logs on.
void SetAutoRun(bool on);
