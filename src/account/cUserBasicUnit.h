#pragma once

#include <QDialog>

class AnswerDataset;
class TcIntf;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// Shows the signed-in learner's profile as the service keeps it and sends it back, changed profile and
// password together, when the learner confirms. The opener gives Image1 its picture and the caption. Escape
// leaves it as its cancel button does.
class TcUserBasicForm : public QDialog {
    Q_OBJECT
public:
    explicit TcUserBasicForm(TcIntf& intf, QWidget* parent = nullptr);

    QFrame* Panel3 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelUserName = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* ImageUser = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* ename = nullptr;
    QComboBox* esex = nullptr;
    QLabel* Label4 = nullptr;
    QDateEdit* ebirthday = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* eemail = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* eaddress = nullptr;
    QFrame* Panel7 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* eOldPasswd = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* eNewPasswd = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* eOkPasswd = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void readProfile(AnswerDataset& answer);
    void readUpdateAnswer(AnswerDataset& answer);

    TcIntf& intf_;
    bool profileRequested_ = false;
    // Set while an update is out: further OK clicks are ignored until its answer has been read.
    bool saving_ = false;
};
