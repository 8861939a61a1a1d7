#include "account/cUserBasicUnit.h"

#include "core/AnswerDataset.h"
#include "core/GbkText.h"
#include "resources/ArtPicture.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/ControlPlacing.h"
#include "widgets/EditBoxes.h"
#include "widgets/MessageBox.h"
#include "widgets/ReaderNames.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowMoving.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

using controls::label;
using controls::place;
using controls::setColour;

using controls::filledPanel;

QFrame* separator(QWidget* parent, const char* name, QRect geometry) {
    return controls::frame(parent, name, geometry, QFrame::HLine | QFrame::Sunken);
}

// A box limits what the learner types; `limit` 0 means no limit.
QLineEdit* box(QWidget* parent, const char* name, QRect geometry, int limit = 0) {
    QLineEdit* made = place(new controls::PlainLineEdit(parent), name, geometry);
    if (limit > 0) made->setMaxLength(limit);
    return made;
}

QLineEdit* passwordBox(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    QLineEdit* made = box(parent, name, geometry, 16);
    controls::hideAsPassword(made);
    setColour(made, QPalette::Text, colour);
    return made;
}

// The limit only holds back typing: a longer text from the service or the session is kept whole.
void setWholeText(QLineEdit* box, const QString& text) {
    box->setMaxLength(qMax(box->maxLength(), static_cast<int>(text.size())));
    box->setText(text);
}

// The text of a field on the current row; an answer without rows reads every field it declares as empty.
std::string fieldText(const AnswerDataset& answer, std::string_view name) {
    const AnswerField field = answer.FieldByName(name);
    return answer.Eof() ? std::string() : field.AsString();
}

// The system's short date format, with a four-digit year where it has a two-digit one: a two-digit year loses
// the century, and the service reads "05" back as 1905.
QString birthdayFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The service sends the birthday as a packet date or as text in the system's short date format, with a
// four-digit or the format's own year; anything else ends the reading.
QDate birthdayOf(const AnswerDataset& answer) {
    const AnswerField field = answer.FieldByName("birthday");
    try {
        const AnswerDate date = field.AsDate();
        return QDate(date.year, date.month, date.day);
    } catch (const DatasetError&) {
    }
    const QString text = fromGbk(gbk::trimmed(field.AsString()));
    QDate date = QLocale().toDate(text, QLocale::ShortFormat);
    if (!date.isValid()) date = QLocale().toDate(text, birthdayFormat());
    if (!date.isValid()) throw DatasetError("not a date");
    return date;
}

} // namespace

TcUserBasicForm::TcUserBasicForm(TcIntf& intf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), intf_(intf) {
    setObjectName(QStringLiteral("cUserBasicForm"));
    setFont(songFont(12));
    setFixedSize(435, 309);
    buildControls();
    widgets::centreOnScreen(*this);
}

void TcUserBasicForm::buildControls() {
    Panel3 = filledPanel(this, "Panel3", {0, 0, 435, 309}, QColor(220, 235, 220));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setLineWidth(2);
    Panel3->setCursor(Qt::PointingHandCursor);
    widgets::dragWindowByPress(Panel3);

    Image2 = place(new QLabel(Panel3), "Image2", {2, 2, 431, 38});
    Image2->setPixmap(art::picture(u"userinfo-band.jpg"));
    Image2->setScaledContents(true);
    Image2->setCursor(Qt::PointingHandCursor);
    readers::hideDecoration(Image2);
    widgets::dragWindowByPress(Image2);

    Image1 = place(new QLabel(Panel3), "Image1", {5, 4, 35, 32});
    readers::hideDecoration(Image1);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label1 = label(Panel3, "Label1", {45, 9, 92, 21}, QStringLiteral("用户信息"));
    QFont headingFont = kaiFont(21);
    headingFont.setBold(true);
    Label1->setFont(headingFont);
    Label1->adjustSize();
    setColour(Label1, QPalette::WindowText, Qt::white);

    LabelUserName = label(Panel3, "LabelUserName", {139, 13, 91, 12}, {});
    QFont boldFont = font();
    boldFont.setBold(true);
    LabelUserName->setFont(boldFont);
    setColour(LabelUserName, QPalette::WindowText, Qt::cyan);

    SpeedButton3 = controls::iconButton(Panel3, "SpeedButton3", {401, 5, 30, 28},
                                        art::icon(u"user-info-close.png"), {}, QStringLiteral("关闭"));
    connect(SpeedButton3, &QToolButton::clicked, this, &TcUserBasicForm::SpeedButton3Click);

    Panel4 = filledPanel(Panel3, "Panel4", {6, 45, 124, 124}, Qt::white);
    ImageUser = place(new QLabel(Panel4), "ImageUser", {1, 1, 120, 120});
    ImageUser->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageUser->setAccessibleName(QStringLiteral("头像"));
    Panel5 = filledPanel(Panel4, "Panel5", {121, 0, 3, 121}, Qt::gray);
    Panel6 = filledPanel(Panel4, "Panel6", {0, 121, 124, 3}, QColor(0x86, 0x86, 0x86));

    Label2 = label(Panel3, "Label2", {141, 56, 54, 12}, QStringLiteral("姓名(*)："));
    ename = box(Panel3, "ename", {200, 52, 147, 20});
    esex = place(new controls::NamedListBox(QStringLiteral("性别"), Panel3), "esex", {356, 50, 60, 22});
    esex->setItemDelegate(new QStyledItemDelegate(esex));
    esex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    for (int i = 0; i < esex->count(); ++i)
        esex->setItemData(i, QSize(0, 16), Qt::SizeHintRole);
    esex->setCurrentIndex(0);

    Label4 = label(Panel3, "Label4", {160, 87, 36, 12}, QStringLiteral("生日："));
    ebirthday = place(new QDateEdit(QDate::currentDate(), Panel3), "ebirthday", {200, 84, 216, 20});
    ebirthday->setCalendarPopup(true);
    Label5 = label(Panel3, "Label5", {160, 121, 36, 12}, QStringLiteral("邮件："));
    eemail = box(Panel3, "eemail", {200, 116, 216, 20}, 50);
    Label6 = label(Panel3, "Label6", {160, 151, 36, 12}, QStringLiteral("地址："));
    eaddress = box(Panel3, "eaddress", {200, 147, 216, 20}, 100);

    Panel7 = separator(Panel3, "Panel7", {8, 184, 416, 2});
    Label7 = label(Panel3, "Label7", {8, 199, 66, 12}, QStringLiteral("旧口令(*)："));
    eOldPasswd = passwordBox(Panel3, "eOldPasswd", {79, 195, 124, 20}, Qt::blue);
    Label8 = label(Panel3, "Label8", {8, 231, 66, 12}, QStringLiteral("新口令(*)："));
    eNewPasswd = passwordBox(Panel3, "eNewPasswd", {79, 227, 124, 20}, Qt::red);
    Label9 = label(Panel3, "Label9", {212, 231, 78, 12}, QStringLiteral("确定口令(*)："));
    eOkPasswd = passwordBox(Panel3, "eOkPasswd", {291, 227, 124, 20}, Qt::red);
    Panel1 = separator(Panel3, "Panel1", {9, 266, 416, 2});

    SpeedButton1 = controls::iconButton(Panel3, "SpeedButton1", {280, 277, 65, 24},
                                        art::icon(u"button-ok.png"), QStringLiteral("确定"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TcUserBasicForm::SpeedButton1Click);
    const QIcon cancelIcon = art::icon(u"button-cancel.png", u"button-cancel-disabled.png");
    SpeedButton2 =
        controls::iconButton(Panel3, "SpeedButton2", {347, 277, 65, 24}, cancelIcon, QStringLiteral("取消"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TcUserBasicForm::SpeedButton2Click);

    readers::labelBy(ename, Label2, QStringLiteral("姓名"));
    readers::labelBy(ebirthday, Label4);
    readers::labelBy(eemail, Label5);
    readers::labelBy(eaddress, Label6);
    readers::labelBy(eOldPasswd, Label7, QStringLiteral("旧口令"));
    readers::labelBy(eNewPasswd, Label8, QStringLiteral("新口令"));
    readers::labelBy(eOkPasswd, Label9, QStringLiteral("确定口令"));

    // The boxes in their own order; the buttons follow as they are read.
    const QList<QWidget*> keyboardOrder = {ename,        esex,         ebirthday,   eemail,
                                           eaddress,     eOldPasswd,   eNewPasswd,  eOkPasswd,
                                           SpeedButton1, SpeedButton2, SpeedButton3};
    for (qsizetype i = 1; i < keyboardOrder.size(); ++i)
        setTabOrder(keyboardOrder[i - 1], keyboardOrder[i]);
    ename->setFocus();
}

void TcUserBasicForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (profileRequested_) return;
    profileRequested_ = true;
    // Run from the event loop rather than inside the showing: the window may be destroyed while the request
    // is out, and the showing must not go on with a destroyed window.
    QMetaObject::invokeMethod(this, &TcUserBasicForm::FormShow, Qt::QueuedConnection);
}

void TcUserBasicForm::FormShow() {
    LabelUserName->setText(QStringLiteral("(") + fromGbk(intf_.User) + QStringLiteral(")"));
    LabelUserName->adjustSize();
    const QPointer<TcUserBasicForm> alive(this);
    const std::unique_ptr<AnswerDataset> answer =
        intf_.HttpPost(config::endpoint("basic"), {"k", "id"}, {intf_.Key, ""}, QStringLiteral("NO"));
    if (!alive) return;
    ReadAnswer([&] { readProfile(*answer); });
}

void TcUserBasicForm::readProfile(AnswerDataset& answer) {
    answer.First();
    TWebImagesThread::Start(ImageUser, fieldText(answer, "image"));
    ename->setText(fromGbk(fieldText(answer, "name")));
    if (!gbk::trimmed(fieldText(answer, "sex")).empty()) {
        const std::int64_t index = answer.FieldByName("sex").AsInteger();
        // An index the list does not have leaves nothing selected.
        esex->setCurrentIndex(index >= 0 && index < esex->count() ? static_cast<int>(index) : -1);
    }
    if (!gbk::trimmed(fieldText(answer, "birthday")).empty())
        ebirthday->setDate(birthdayOf(answer));
    else
        ebirthday->setDate(QDate::currentDate());
    setWholeText(eemail, fromGbk(fieldText(answer, "email")));
    setWholeText(eaddress, fromGbk(fieldText(answer, "address")));
    // All three agree from the start, so the profile alone can be changed without typing a password.
    const QString password = fromGbk(intf_.Password);
    for (QLineEdit* passwordBox : {eOldPasswd, eNewPasswd, eOkPasswd})
        setWholeText(passwordBox, password);
}

void TcUserBasicForm::SpeedButton1Click() {
    if (saving_) return;
    if (ename->text().isEmpty()) {
        messagebox::warning(QStringLiteral("姓名不能为空，请输入。"));
        ename->setFocus();
        return;
    }
    if (eOldPasswd->text().isEmpty() || eNewPasswd->text().isEmpty() || eOkPasswd->text().isEmpty()) {
        messagebox::warning(QStringLiteral("旧口令、新口令、确认口令都不能为空，请输入。"));
        return;
    }
    if (toGbk(eOldPasswd->text()) != intf_.Password) {
        messagebox::warning(QStringLiteral("旧口令输入不正确。"));
        eOldPasswd->setFocus();
        return;
    }
    if (eNewPasswd->text() != eOkPasswd->text()) {
        messagebox::warning(QStringLiteral("新口令、确认口令不相同，请重新输入。"));
        return;
    }

    saving_ = true;
    const QPointer<TcUserBasicForm> alive(this);
    const std::unique_ptr<AnswerDataset> answer = intf_.HttpPost(
        config::endpoint("update"),
        {"k", "oldpass", "newpass", "name", "sex", "birthday", "email", "address"},
        {intf_.Key, toGbk(eOldPasswd->text()), toGbk(eNewPasswd->text()), toGbk(ename->text()),
         std::to_string(esex->currentIndex()), toGbk(QLocale().toString(ebirthday->date(), birthdayFormat())),
         toGbk(eemail->text()), toGbk(eaddress->text())},
        QStringLiteral("NO"));
    if (!alive) return;
    saving_ = false;
    ReadAnswer([&] { readUpdateAnswer(*answer); });
}

void TcUserBasicForm::readUpdateAnswer(AnswerDataset& answer) {
    answer.First();
    // Success of an update is "1", unlike the "0" of a sign-in.
    if (fieldText(answer, "status") == "1") {
        intf_.Key = fieldText(answer, "k");
        intf_.Password = toGbk(eNewPasswd->text());
        accept();
    } else {
        messagebox::warning(QStringLiteral("用户信息修改失败(") + fromGbk(fieldText(answer, "msg")) +
                            QStringLiteral(")。"));
    }
}

void TcUserBasicForm::SpeedButton2Click() {
    reject();
}

void TcUserBasicForm::SpeedButton3Click() {
    reject();
}
