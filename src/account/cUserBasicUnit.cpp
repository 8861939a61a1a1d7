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
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

using widgets::label;
using widgets::place;
using widgets::setColour;

using widgets::filledPanel;

QFrame* separator(QWidget* parent, const char* name, QRect geometry) {
    return widgets::frame(parent, name, geometry, QFrame::HLine | QFrame::Sunken);
}

// A box limits what the learner types; `limit` 0 means no limit.
QLineEdit* box(QWidget* parent, const char* name, QRect geometry, int limit = 0) {
    QLineEdit* made = place(new widgets::PlainLineEdit(parent), name, geometry);
    if (limit > 0) made->setMaxLength(limit);
    return made;
}

QLineEdit* passwordBox(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    QLineEdit* made = box(parent, name, geometry, 16);
    widgets::hideAsPassword(made);
    setColour(made, QPalette::Text, colour);
    return made;
}

// The limit only holds back typing: a longer text from the service or the session is kept whole.
void setWholeText(QLineEdit* box, const QString& text) {
    // The limit is raised before the text is set, because setText cuts a text at the limit. A
    // 64-character address in the 50-character email box raises its limit to 64; a shorter one
    // leaves it at 50.
    box->setMaxLength(qMax(box->maxLength(), static_cast<int>(text.size())));
    box->setText(text);
}

// The text of a field on the current row; an answer without rows reads every field it declares as empty.
std::string fieldText(const AnswerDataset& answer, std::string_view name) {
    // The field is looked up before the row test, so a name the answer does not declare is handled
    // alike with and without rows. The value itself is read only when there is a current row.
    const AnswerField field = answer.FieldByName(name);
    return answer.Eof() ? std::string() : field.AsString();
}

// The system's short date format, with a four-digit year where it has a two-digit one: a two-digit year loses
// the century, and the service reads "05" back as 1905.
QString birthdayFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // "d/M/yy" becomes "d/M/yyyy". A format that already has "yyyy" must be left alone, since the
    // replacement would double both of its "yy" pairs.
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The service sends the birthday as a packet date or as text in the system's short date format, with a
// four-digit or the format's own year; anything else ends the reading.
QDate birthdayOf(const AnswerDataset& answer) {
    const AnswerField field = answer.FieldByName("birthday");
    try {
        // A DatasetError here means only that the field is not a packet date, so it is swallowed
        // and the text is tried next.
        const AnswerDate date = field.AsDate();
        return QDate(date.year, date.month, date.day);
    } catch (const DatasetError&) {
    }
    const QString text = fromGbk(gbk::trimmed(field.AsString()));
    // The system's own format goes first, then the one with a four-digit year. Under "d/M/yy" the
    // text "5/3/2005" fails the first reading, which leaves "05" over, and passes the second.
    QDate date = QLocale().toDate(text, QLocale::ShortFormat);
    if (!date.isValid()) date = QLocale().toDate(text, birthdayFormat());
    // The throw leaves readProfile at the birthday, before the email, address and password boxes
    // are filled.
    if (!date.isValid()) throw DatasetError("not a date");
    return date;
}

} // namespace

TcUserBasicForm::TcUserBasicForm(TcIntf& intf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), intf_(intf) {
    setObjectName(QStringLiteral("cUserBasicForm"));
    setFont(widgets::songFont(12));
    setFixedSize(435, 309);
    buildControls();
    widgets::centreOnScreen(*this);
}

void TcUserBasicForm::buildControls() {
    panel_ = filledPanel(this, "Panel3", {0, 0, 435, 309}, QColor(220, 235, 220));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(2);
    panel_->setCursor(Qt::PointingHandCursor);
    widgets::dragWindowByPress(panel_);

    headingBand_ = place(new QLabel(panel_), "Image2", {2, 2, 431, 38});
    headingBand_->setPixmap(art::picture(u"userinfo-band.jpg"));
    headingBand_->setScaledContents(true);
    headingBand_->setCursor(Qt::PointingHandCursor);
    widgets::hideDecoration(headingBand_);
    widgets::dragWindowByPress(headingBand_);

    headingPicture_ = place(new QLabel(panel_), "Image1", {5, 4, 35, 32});
    widgets::hideDecoration(headingPicture_);
    headingPicture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    heading_ = label(panel_, "Label1", {45, 9, 92, 21}, QStringLiteral("用户信息"));
    QFont headingFont = widgets::kaiFont(21);
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    heading_->adjustSize();
    setColour(heading_, QPalette::WindowText, Qt::white);

    LabelUserName_ = label(panel_, "LabelUserName", {139, 13, 91, 12}, {});
    QFont boldFont = font();
    boldFont.setBold(true);
    LabelUserName_->setFont(boldFont);
    setColour(LabelUserName_, QPalette::WindowText, Qt::cyan);

    closeButton_ = widgets::iconButton(panel_, "SpeedButton3", {401, 5, 30, 28},
                                       art::icon(u"user-info-close.png"), {}, QStringLiteral("关闭"));
    connect(closeButton_, &QToolButton::clicked, this, &TcUserBasicForm::reject);

    pictureFrame_ = filledPanel(panel_, "Panel4", {6, 45, 124, 124}, Qt::white);
    ImageUser_ = place(new QLabel(pictureFrame_), "ImageUser", {1, 1, 120, 120});
    ImageUser_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageUser_->setAccessibleName(QStringLiteral("头像"));
    pictureShadeRight_ = filledPanel(pictureFrame_, "Panel5", {121, 0, 3, 121}, Qt::gray);
    pictureShadeBelow_ = filledPanel(pictureFrame_, "Panel6", {0, 121, 124, 3}, QColor(0x86, 0x86, 0x86));

    nameCaption_ = label(panel_, "Label2", {141, 56, 54, 12}, QStringLiteral("姓名(*)："));
    ename_ = box(panel_, "ename", {200, 52, 147, 20});
    esex_ = place(new widgets::NamedListBox(QStringLiteral("性别"), panel_), "esex", {356, 50, 60, 22});
    esex_->setItemDelegate(new QStyledItemDelegate(esex_));
    esex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    for (int i = 0; i < esex_->count(); ++i)
        esex_->setItemData(i, QSize(0, 16), Qt::SizeHintRole);
    esex_->setCurrentIndex(0);

    birthdayCaption_ = label(panel_, "Label4", {160, 87, 36, 12}, QStringLiteral("生日："));
    ebirthday_ = place(new QDateEdit(QDate::currentDate(), panel_), "ebirthday", {200, 84, 216, 20});
    ebirthday_->setCalendarPopup(true);
    emailCaption_ = label(panel_, "Label5", {160, 121, 36, 12}, QStringLiteral("邮件："));
    eemail_ = box(panel_, "eemail", {200, 116, 216, 20}, 50);
    addressCaption_ = label(panel_, "Label6", {160, 151, 36, 12}, QStringLiteral("地址："));
    eaddress_ = box(panel_, "eaddress", {200, 147, 216, 20}, 100);

    passwordRule_ = separator(panel_, "Panel7", {8, 184, 416, 2});
    oldPasswordCaption_ = label(panel_, "Label7", {8, 199, 66, 12}, QStringLiteral("旧口令(*)："));
    eOldPasswd_ = passwordBox(panel_, "eOldPasswd", {79, 195, 124, 20}, Qt::blue);
    newPasswordCaption_ = label(panel_, "Label8", {8, 231, 66, 12}, QStringLiteral("新口令(*)："));
    eNewPasswd_ = passwordBox(panel_, "eNewPasswd", {79, 227, 124, 20}, Qt::red);
    confirmationCaption_ = label(panel_, "Label9", {212, 231, 78, 12}, QStringLiteral("确定口令(*)："));
    eOkPasswd_ = passwordBox(panel_, "eOkPasswd", {291, 227, 124, 20}, Qt::red);
    buttonRule_ = separator(panel_, "Panel1", {9, 266, 416, 2});

    saveButton_ = widgets::iconButton(panel_, "SpeedButton1", {280, 277, 65, 24}, art::icon(u"button-ok.png"),
                                      QStringLiteral("确定"));
    connect(saveButton_, &QToolButton::clicked, this, &TcUserBasicForm::save);
    const QIcon cancelIcon = art::icon(u"button-cancel.png", u"button-cancel-disabled.png");
    cancelButton_ =
        widgets::iconButton(panel_, "SpeedButton2", {347, 277, 65, 24}, cancelIcon, QStringLiteral("取消"));
    connect(cancelButton_, &QToolButton::clicked, this, &TcUserBasicForm::reject);

    widgets::labelBy(ename_, nameCaption_, QStringLiteral("姓名"));
    widgets::labelBy(ebirthday_, birthdayCaption_);
    widgets::labelBy(eemail_, emailCaption_);
    widgets::labelBy(eaddress_, addressCaption_);
    widgets::labelBy(eOldPasswd_, oldPasswordCaption_, QStringLiteral("旧口令"));
    widgets::labelBy(eNewPasswd_, newPasswordCaption_, QStringLiteral("新口令"));
    widgets::labelBy(eOkPasswd_, confirmationCaption_, QStringLiteral("确定口令"));

    // The boxes in their own order; the buttons follow as they are read.
    const QList<QWidget*> keyboardOrder = {ename_,      esex_,         ebirthday_,  eemail_,
                                           eaddress_,   eOldPasswd_,   eNewPasswd_, eOkPasswd_,
                                           saveButton_, cancelButton_, closeButton_};
    for (qsizetype i = 1; i < keyboardOrder.size(); ++i)
        setTabOrder(keyboardOrder[i - 1], keyboardOrder[i]);
    ename_->setFocus();
}

void TcUserBasicForm::setHeadingPicture(const QPixmap& picture) {
    headingPicture_->setPixmap(picture);
}

void TcUserBasicForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance when it is restored. A second load would
    // overwrite what the learner has typed.
    if (profileRequested_) return;
    profileRequested_ = true;
    // Run from the event loop rather than inside the showing: the window may be destroyed while the request
    // is out, and the showing must not go on with a destroyed window.
    QMetaObject::invokeMethod(this, &TcUserBasicForm::FormShow, Qt::QueuedConnection);
}

void TcUserBasicForm::FormShow() {
    LabelUserName_->setText(QStringLiteral("(") + fromGbk(intf_.User) + QStringLiteral(")"));
    LabelUserName_->adjustSize();
    intf_.HttpPost(intf_.ticketFor(*this, "profile"), config::endpoint("basic"), {"k", "id"}, {intf_.Key, ""},
                   QStringLiteral("NO"), [this](AnswerDataset& answer, const RequestTicket&) {
                       ReadAnswer([&] { readProfile(answer); });
                   });
}

void TcUserBasicForm::readProfile(AnswerDataset& answer) {
    answer.First();
    TWebImagesThread::Start(ImageUser_, fieldText(answer, "image"));
    ename_->setText(fromGbk(fieldText(answer, "name")));
    if (!gbk::trimmed(fieldText(answer, "sex")).empty()) {
        const std::int64_t index = answer.FieldByName("sex").AsInteger();
        // An index the list does not have leaves nothing selected.
        esex_->setCurrentIndex(index >= 0 && index < esex_->count() ? static_cast<int>(index) : -1);
    }
    if (!gbk::trimmed(fieldText(answer, "birthday")).empty())
        ebirthday_->setDate(birthdayOf(answer));
    else
        ebirthday_->setDate(QDate::currentDate());
    setWholeText(eemail_, fromGbk(fieldText(answer, "email")));
    setWholeText(eaddress_, fromGbk(fieldText(answer, "address")));
    // All three agree from the start, so the profile alone can be changed without typing a password.
    const QString password = fromGbk(intf_.Password);
    for (QLineEdit* passwordBox : {eOldPasswd_, eNewPasswd_, eOkPasswd_})
        setWholeText(passwordBox, password);
}

void TcUserBasicForm::save() {
    if (saving_) return;
    if (ename_->text().isEmpty()) {
        widgets::warningBox(QStringLiteral("姓名不能为空，请输入。"));
        ename_->setFocus();
        return;
    }
    if (eOldPasswd_->text().isEmpty() || eNewPasswd_->text().isEmpty() || eOkPasswd_->text().isEmpty()) {
        widgets::warningBox(QStringLiteral("旧口令、新口令、确认口令都不能为空，请输入。"));
        return;
    }
    if (toGbk(eOldPasswd_->text()) != intf_.Password) {
        widgets::warningBox(QStringLiteral("旧口令输入不正确。"));
        eOldPasswd_->setFocus();
        return;
    }
    if (eNewPasswd_->text() != eOkPasswd_->text()) {
        widgets::warningBox(QStringLiteral("新口令、确认口令不相同，请重新输入。"));
        return;
    }

    saving_ = true;
    intf_.HttpPost(intf_.ticketFor(*this, "update"), config::endpoint("update"),
                   {"k", "oldpass", "newpass", "name", "sex", "birthday", "email", "address"},
                   {intf_.Key, toGbk(eOldPasswd_->text()), toGbk(eNewPasswd_->text()), toGbk(ename_->text()),
                    std::to_string(esex_->currentIndex()),
                    toGbk(QLocale().toString(ebirthday_->date(), birthdayFormat())), toGbk(eemail_->text()),
                    toGbk(eaddress_->text())},
                   QStringLiteral("NO"), [this](AnswerDataset& answer, const RequestTicket&) {
                       saving_ = false;
                       ReadAnswer([&] { readUpdateAnswer(answer); });
                   });
}

void TcUserBasicForm::readUpdateAnswer(AnswerDataset& answer) {
    answer.First();
    // Success of an update is "1", unlike the "0" of a sign-in.
    if (fieldText(answer, "status") == "1") {
        intf_.Key = fieldText(answer, "k");
        intf_.Password = toGbk(eNewPasswd_->text());
        accept();
    } else {
        widgets::warningBox(QStringLiteral("用户信息修改失败(") + fromGbk(fieldText(answer, "msg")) +
                            QStringLiteral(")。"));
    }
}
