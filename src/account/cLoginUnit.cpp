#include "account/cLoginUnit.h"

#include "account/cNewVersionUnit.h"
#include "core/AnswerDataset.h"
#include "core/GbkText.h"
#include "platform/Desktop.h"
#include "resources/ArtPicture.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/cIntfUnit.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/Backdrop.h"
#include "widgets/ControlPlacing.h"
#include "widgets/EditBoxes.h"
#include "widgets/LinkLabel.h"
#include "widgets/MessageBox.h"
#include "widgets/ReaderNames.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowMoving.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

using widgets::flatButton;
using widgets::label;
using widgets::place;
using widgets::setColour;

// Posted to the window at its creation; handled once the modal loop of its showing runs.
const QEvent::Type kStartMinimized = static_cast<QEvent::Type>(QEvent::User + 1);

QFont boldFont(int pixelSize) {
    QFont font = widgets::songFont(pixelSize);
    font.setBold(true);
    return font;
}

QLineEdit* loginBox(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    auto* box = place(new widgets::PlainLineEdit(parent), name, geometry);
    box->setMaxLength(50);
    box->setFont(boldFont(16));
    setColour(box, QPalette::Text, colour);
    return box;
}

} // namespace

TcLoginForm::TcLoginForm(LoginHost& host, TcIntf& intf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), host_(host), intf_(intf) {
    setObjectName(QStringLiteral("cLoginForm"));
    setFont(widgets::songFont(12));
    setFixedSize(641, 481);
    buildControls();
    widgets::centreOnScreen(*this);
    FormCreate();
}

void TcLoginForm::buildControls() {
    PanelClient_ = widgets::frame(this, "PanelClient", {0, 0, 641, 481}, QFrame::Panel | QFrame::Raised);
    PanelClient_->setLineWidth(2);
    widgets::dragWindowByPress(PanelClient_);

    background_ = place(new Backdrop(art::image(u"login-background.png"), PanelClient_), "ImageClient",
                        {2, 2, 640, 480});
    background_->setCursor(Qt::PointingHandCursor);
    widgets::hideDecoration(background_);
    widgets::dragWindowByPress(background_);

    const struct {
        LinkLabel*& label;
        const char* name;
        QRect geometry;
        const char16_t* text;
    } links[] = {{myAccountLink_, "Label6", {342, 161, 54, 12}, u"我的Quorvel"},
                 {registerLink_, "Label4", {414, 161, 48, 12}, u"用户注册"},
                 {forgottenPasswordLink_, "Label7", {484, 161, 48, 12}, u"忘记口令"},
                 {microblogLink_, "Label5", {548, 161, 78, 12}, u"关注Quorvel微博"}};
    for (const auto& link : links) {
        link.label = place(new LinkLabel(QString::fromUtf16(link.text), font(), PanelClient_), link.name,
                           link.geometry);
        link.label->adjustSize();
    }
    connect(registerLink_, &LinkLabel::clicked, this, &TcLoginForm::openRegistration);
    connect(microblogLink_, &LinkLabel::clicked, this, &TcLoginForm::openMicroblog);
    connect(myAccountLink_, &LinkLabel::clicked, this, &TcLoginForm::openMyAccount);
    connect(forgottenPasswordLink_, &LinkLabel::clicked, this, &TcLoginForm::openForgottenPassword);

    styleCaption_ = label(PanelClient_, "Label8", {344, 254, 60, 12}, QStringLiteral("界面风格："));
    eUIStyle_ = place(new QComboBox(PanelClient_), "eUIStyle", {409, 249, 180, 24});
    eUIStyle_->setItemDelegate(new QStyledItemDelegate(eUIStyle_));
    eUIStyle_->addItem(QStringLiteral("彩版 (丰富多彩)"));
    eUIStyle_->setItemData(0, QSize(0, 18), Qt::SizeHintRole);
    eUIStyle_->setFont(boldFont(12));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        setColour(eUIStyle_, role, QColor(0xFF, 0x80, 0x00));
    connect(eUIStyle_, &QComboBox::activated, this, &TcLoginForm::eUIStyleChange);

    userCaption_ = label(PanelClient_, "Label1", {338, 285, 66, 12}, QStringLiteral("用户/卡号："));
    eUser_ = loginBox(PanelClient_, "eUser", {409, 279, 180, 24}, Qt::red);
    passwordCaption_ = label(PanelClient_, "Label2", {368, 316, 36, 12}, QStringLiteral("密码："));
    ePasswd_ = loginBox(PanelClient_, "ePasswd", {409, 310, 180, 24}, Qt::blue);
    widgets::hideAsPassword(ePasswd_);
    connect(ePasswd_, &QLineEdit::returnPressed, this, &TcLoginForm::ePasswdKeyPress);

    ecRememberPassword_ = place(new QCheckBox(PanelClient_), "ecRememberPassword", {408, 343, 15, 16});
    ecRememberPassword_->setCursor(Qt::PointingHandCursor);
    ecRememberPassword_->setAutoFillBackground(true);
    setColour(ecRememberPassword_, QPalette::Window, palette().color(QPalette::Base));
    rememberCaption_ = label(PanelClient_, "Label3", {432, 344, 48, 12}, QStringLiteral("记住密码"));
    widgets::labelBy(eUIStyle_, styleCaption_);
    widgets::labelBy(eUser_, userCaption_);
    widgets::labelBy(ePasswd_, passwordCaption_);
    widgets::labelBy(ecRememberPassword_, rememberCaption_);
    // A press on a label is the label's own: it would otherwise reach the panel below and drag the window.
    for (QLabel* plain : {styleCaption_, userCaption_, passwordCaption_, rememberCaption_})
        plain->setAttribute(Qt::WA_NoMousePropagation);

    ButtonOk_ = flatButton(PanelClient_, "ButtonOk", {366, 365, 100, 30}, QStringLiteral("登录"));
    connect(ButtonOk_, &QToolButton::clicked, this, [this] { reportingErrors(&TcLoginForm::ButtonOkClick); });
    cancelButton_ = flatButton(PanelClient_, "SpeedButton2", {487, 365, 101, 30}, QStringLiteral("取消"));
    connect(cancelButton_, &QToolButton::clicked, this, &TcLoginForm::cancelButtonClick);
    freeTrialButton_ =
        flatButton(PanelClient_, "SpeedButton1", {487, 411, 100, 30}, QStringLiteral("免费试听"));
    connect(freeTrialButton_, &QToolButton::clicked, this, &TcLoginForm::startFreeTrial);
    minimiseButton_ = flatButton(PanelClient_, "SpeedButton3", {589, 11, 22, 18}, QStringLiteral("最小化"));
    connect(minimiseButton_, &QToolButton::clicked, this, &TcLoginForm::minimise);
    ButtonClose_ = flatButton(PanelClient_, "ButtonClose", {613, 11, 22, 18}, QStringLiteral("关闭"));
    connect(ButtonClose_, &QToolButton::clicked, this, &TcLoginForm::ButtonCloseClick);

    // The boxes come first, in their own order; the buttons, the links and the frame buttons follow as they
    // are read.
    const QList<QWidget*> keyboardOrder = {
        eUser_,         ePasswd_,         ecRememberPassword_, eUIStyle_,     ButtonOk_,
        cancelButton_,  freeTrialButton_, myAccountLink_,      registerLink_, forgottenPasswordLink_,
        microblogLink_, minimiseButton_,  ButtonClose_};
    for (qsizetype i = 1; i < keyboardOrder.size(); ++i)
        setTabOrder(keyboardOrder[i - 1], keyboardOrder[i]);
    eUser_->setFocus();
}

void TcLoginForm::FormCreate() {
    // The event queue takes ownership of the event and deletes it after delivery, so it has to
    // come from new.
    QCoreApplication::postEvent(this, new QEvent(kStartMinimized));
}

void TcLoginForm::customEvent(QEvent* event) {
    if (event->type() == kStartMinimized) WMStartMinimized();
}

void TcLoginForm::WMStartMinimized() {
    // Argument 0 is the program itself. value(1) gives an empty string when there is no argument,
    // and the comparison is exact, so "minimize" does not match.
    if (QCoreApplication::arguments().value(1) == QLatin1String("Minimize")) host_.minimiseApplication();
}

void TcLoginForm::ButtonOkClick() {
    if (signingIn_) return;
    eUser_->setText(fromGbk(gbk::trimmed(toGbk(eUser_->text()))));
    ePasswd_->setText(fromGbk(gbk::trimmed(toGbk(ePasswd_->text()))));
    if (eUser_->text().isEmpty() || ePasswd_->text().isEmpty()) {
        widgets::warningBox(QStringLiteral("用户名，口令不能为空，请输入。"));
        return;
    }
    signingIn_ = true;
    const auto signedOut = qScopeGuard([this] { signingIn_ = false; });

    intf_.Status.clear();
    const std::unique_ptr<AnswerDataset> answer =
        intf_.HttpPost(config::endpoint("login"), {"version", "user", "passwd"},
                       {ClientVersion(), toGbk(eUser_->text()), toGbk(ePasswd_->text())},
                       eUser_->text() + QStringLiteral("正在登录，请稍后..."));
    ReadAnswer([&] { readLoginAnswer(*answer); });
    rememberChoice();
}

void TcLoginForm::readLoginAnswer(const AnswerDataset& answer) {
    if (answer.RecordCount() < 1) return;
    const std::string status = answer.FieldByName("status").AsString();
    if (status == "-1") {
        widgets::warningBox(QStringLiteral("登录失败(用户不存在或者已被禁用)。"));
    } else if (status == "1") {
        widgets::warningBox(QStringLiteral("登录失败(用户名，口令不正确)。"));
    } else if (status == "2") {
        showNewVersion(answer);
    } else if (status == "0") {
        intf_.Status = "0";
        intf_.DisplayName = answer.FieldByName("name").AsString();
        intf_.Key = answer.FieldByName("k").AsString();
        intf_.User = toGbk(eUser_->text());
        intf_.Password = toGbk(ePasswd_->text());
        accept();
    }
}

void TcLoginForm::showNewVersion(const AnswerDataset& answer) {
    TcNewVersionForm newVersion;
    host_.styleWidget(&newVersion);
    newVersion.showVersions(ClientVersion(), answer.FieldByName("name").AsString());
    newVersion.DownloadAddress = answer.FieldByName("k").AsString();
    newVersion.setWindowTitle(widgets::applicationTitle());
    newVersion.exec();
}

void TcLoginForm::rememberChoice() {
    if (ecRememberPassword_->isChecked()) {
        host_.WriteSetting("cRememberPassword", "1");
        host_.WriteSetting("cUser", toGbk(eUser_->text()));
        host_.WriteSetting("cPasswd", toGbk(ePasswd_->text()));
    } else {
        host_.WriteSetting("cRememberPassword", "0");
        host_.WriteSetting("cUser", "");
        host_.WriteSetting("cPasswd", "");
    }
}

// A refused settings write ends the sign-in handler; the error is reported here, at the handler's boundary,
// rather than unwinding through the toolkit's frames, which are not built to pass exceptions.
void TcLoginForm::reportingErrors(void (TcLoginForm::*handler)()) {
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        host_.handleException(error);
    }
}

void TcLoginForm::ePasswdKeyPress() {
    ButtonOk_->click();
}

void TcLoginForm::startFreeTrial() {
    if (signingIn_) return;
    intf_.Status = "0";
    intf_.DisplayName = toGbk(QStringLiteral("免费试听"));
    intf_.Key.clear();
    intf_.User = "demo";
    host_.disableAccountControls();
    accept();
}

void TcLoginForm::prefill(const QString& user, const QString& password) {
    eUser_->setText(user);
    ePasswd_->setText(password);
    ecRememberPassword_->setChecked(true);
}

void TcLoginForm::cancel() {
    if (isVisible()) ButtonCloseClick();
}

void TcLoginForm::ButtonCloseClick() {
    intf_.Status.clear();
    // A sign-in still out is dropped: its answer must not sign in a learner who asked to leave.
    if (signingIn_) intf_.EndRequests();
    reject();
}

void TcLoginForm::cancelButtonClick() {
    ButtonClose_->click();
}

void TcLoginForm::minimise() {
    host_.minimiseApplication();
}

void TcLoginForm::openRegistration() {
    platform::desktop().openUrl((config::webSiteAddress() + QStringLiteral("/register.html")).toStdString());
}

void TcLoginForm::openMicroblog() {
    platform::desktop().openUrl(config::microblogAddress().toStdString());
}

void TcLoginForm::openMyAccount() {
    platform::desktop().openUrl(
        (config::webSiteAddress() + QStringLiteral("/sitecp.html?action=login")).toStdString());
}

void TcLoginForm::openForgottenPassword() {
    platform::desktop().openUrl(
        (config::webSiteAddress() + QStringLiteral("/sitecp.html?action=forget")).toStdString());
}

void TcLoginForm::eUIStyleChange() {
    eUser_->setFocus();
}

// Escape leaves the window as its cancel button does.
void TcLoginForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        cancelButton_->click();
    else
        QDialog::keyPressEvent(event);
}

// Alt+F4, the taskbar and the window manager's own close button leave the window as its close button does.
void TcLoginForm::closeEvent(QCloseEvent* event) {
    // A close event that reaches the window after accept() has hidden it must not empty the status
    // "0" of the sign-in, hence the visibility test.
    if (isVisible()) ButtonCloseClick();
    event->accept();
}
