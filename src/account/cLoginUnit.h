#pragma once

#include <QDialog>
#include <exception>
#include <string>

class AnswerDataset;
class Backdrop;
class TcIntf;
class QCheckBox;
class QComboBox;
class QFrame;
class LinkLabel;
class QLabel;
class QLineEdit;
class QToolButton;

// What the login window needs of the main window that shows it (the main window is still being created then).
class LoginHost {
public:
    virtual ~LoginHost() = default;

    // The settings file's one write operation; throws when the system refuses the write.
    virtual void WriteSetting(const std::string& name, const std::string& value) = 0;
    // Gives a window the host's flat look.
    virtual void styleWidget(QWidget* widget) = 0;
    // The free trial: the user-information, forgotten-password and search controls stay off for the run.
    virtual void disableAccountControls() = 0;
    virtual void minimiseApplication() = 0;
    // The application's default error handler, for an error that a handler of the window did not catch.
    virtual void handleException(const std::exception& error) = 0;
};

// The first window the learner sees: signs in against the service or enters the free trial, and leaves the
// session Status "0" (signed in or free trial) or empty (closed or cancelled).
class TcLoginForm : public QDialog {
    Q_OBJECT
public:
    TcLoginForm(LoginHost& host, TcIntf& intf, QWidget* parent = nullptr);

    // Fills in the remembered user and password, with the remember box ticked.
    void prefill(const QString& user, const QString& password);
    // Leaves the window as its close button does, when it is showing.
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* PanelClient_ = nullptr;
    Backdrop* background_ = nullptr;
    LinkLabel* myAccountLink_ = nullptr;
    LinkLabel* registerLink_ = nullptr;
    LinkLabel* forgottenPasswordLink_ = nullptr;
    LinkLabel* microblogLink_ = nullptr;
    QLabel* styleCaption_ = nullptr;
    QComboBox* eUIStyle_ = nullptr;
    QLabel* userCaption_ = nullptr;
    QLineEdit* eUser_ = nullptr;
    QLabel* passwordCaption_ = nullptr;
    QLineEdit* ePasswd_ = nullptr;
    QCheckBox* ecRememberPassword_ = nullptr;
    QLabel* rememberCaption_ = nullptr;
    QToolButton* ButtonOk_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QToolButton* freeTrialButton_ = nullptr;
    QToolButton* minimiseButton_ = nullptr;
    QToolButton* ButtonClose_ = nullptr;

    void ButtonOkClick();
    void ePasswdKeyPress();
    void startFreeTrial();
    void ButtonCloseClick();
    void cancelButtonClick();
    void minimise();
    void openRegistration();
    void openMicroblog();
    void openMyAccount();
    void openForgottenPassword();
    void eUIStyleChange();

    void buildControls();
    void FormCreate();
    void WMStartMinimized();
    void readLoginAnswer(const AnswerDataset& answer);
    void showNewVersion(const AnswerDataset& answer);
    void rememberChoice();
    void reportingErrors(void (TcLoginForm::*handler)());

    LoginHost& host_;
    TcIntf& intf_;
    // Set while a sign-in request is out: further sign-in and free-trial clicks are ignored until it is over.
    bool signingIn_ = false;
};
