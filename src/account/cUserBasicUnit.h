#pragma once

#include <QDialog>

class AnswerDataset;
class TcIntf;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPixmap;
class QToolButton;

// Shows the signed-in learner's profile as the service keeps it and sends it back, changed profile and
// password together, when the learner confirms. The opener gives the heading its picture and the window its
// caption. Escape leaves it as its cancel button does.
class TcUserBasicForm : public QDialog {
    Q_OBJECT
public:
    explicit TcUserBasicForm(TcIntf& intf, QWidget* parent = nullptr);

    // The picture of the heading band, the one the opener's button shows.
    void setHeadingPicture(const QPixmap& picture);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* panel_ = nullptr;
    QLabel* headingBand_ = nullptr;
    QLabel* headingPicture_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* LabelUserName_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QFrame* pictureFrame_ = nullptr;
    QLabel* ImageUser_ = nullptr;
    QFrame* pictureShadeRight_ = nullptr;
    QFrame* pictureShadeBelow_ = nullptr;
    QLabel* nameCaption_ = nullptr;
    QLineEdit* ename_ = nullptr;
    QComboBox* esex_ = nullptr;
    QLabel* birthdayCaption_ = nullptr;
    QDateEdit* ebirthday_ = nullptr;
    QLabel* emailCaption_ = nullptr;
    QLineEdit* eemail_ = nullptr;
    QLabel* addressCaption_ = nullptr;
    QLineEdit* eaddress_ = nullptr;
    QFrame* passwordRule_ = nullptr;
    QLabel* oldPasswordCaption_ = nullptr;
    QLineEdit* eOldPasswd_ = nullptr;
    QLabel* newPasswordCaption_ = nullptr;
    QLineEdit* eNewPasswd_ = nullptr;
    QLabel* confirmationCaption_ = nullptr;
    QLineEdit* eOkPasswd_ = nullptr;
    QFrame* buttonRule_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QToolButton* cancelButton_ = nullptr;

    void FormShow();
    void save();

    void buildControls();
    void readProfile(AnswerDataset& answer);
    void readUpdateAnswer(AnswerDataset& answer);

    TcIntf& intf_;
    bool profileRequested_ = false;
    // Set while an update is out: further OK clicks are ignored until its answer has been read.
    bool saving_ = false;
};
