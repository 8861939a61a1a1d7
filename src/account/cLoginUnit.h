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

    QFrame* PanelClient = nullptr;
    Backdrop* ImageClient = nullptr;
    LinkLabel* Label6 = nullptr;
    LinkLabel* Label4 = nullptr;
    LinkLabel* Label7 = nullptr;
    LinkLabel* Label5 = nullptr;
    QLabel* Label8 = nullptr;
    QComboBox* eUIStyle = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* eUser = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* ePasswd = nullptr;
    QCheckBox* ecRememberPassword = nullptr;
    QLabel* Label3 = nullptr;
    QToolButton* ButtonOk = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* ButtonClose = nullptr;

    void ButtonOkClick();
    void ePasswdKeyPress();
    void SpeedButton1Click();
    void ButtonCloseClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Label7Click();
    void eUIStyleChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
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
