#include "account/cLoginUnit.h"

#include "account/cNewVersionUnit.h"
#include "core/AnswerDataset.h"
#include "core/GbkText.h"
#include "platform/Desktop.h"
#include "service/Config.h"
#include "service/ControlPlacing.h"
#include "service/GbkQString.h"
#include "service/MessageBox.h"
#include "service/UiFonts.h"
#include "service/cIntfUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWindow>

namespace {

using controls::flatButton;
using controls::label;
using controls::place;
using controls::setColour;

// Posted to the window at its creation; handled once the modal loop of its showing runs.
const QEvent::Type kStartMinimized = static_cast<QEvent::Type>(QEvent::User + 1);

const QColor kLinkColour = Qt::blue;
const QColor kLinkHoverColour = Qt::red;

QFont boldFont(int pixelSize) {
    QFont font = songFont(pixelSize);
    font.setBold(true);
    return font;
}

// An edit box that keeps its text unselected when the keyboard focus comes to it.
class LoginBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        deselect();
    }
};

QLineEdit* loginBox(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    auto* box = place(new LoginBox(parent), name, geometry);
    box->setMaxLength(50);
    box->setFont(boldFont(16));
    setColour(box, QPalette::Text, colour);
    return box;
}

} // namespace

TcLoginForm::TcLoginForm(LoginHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), host_(host) {
    setObjectName(QStringLiteral("cLoginForm"));
    setFont(songFont(12));
    setFixedSize(641, 481);
    buildControls();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void TcLoginForm::buildControls() {
    PanelClient = place(new QFrame(this), "PanelClient", {0, 0, 641, 481});
    PanelClient->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelClient->setLineWidth(2);
    PanelClient->installEventFilter(this);

    ImageClient = place(new QLabel(PanelClient), "ImageClient", {2, 2, 640, 480});
    ImageClient->setPixmap(QPixmap(QStringLiteral(":/art/login-background.jpg")));
    ImageClient->setScaledContents(true);
    ImageClient->setCursor(Qt::PointingHandCursor);
    ImageClient->installEventFilter(this);

    const struct {
        QLabel*& label;
        const char* name;
        QRect geometry;
        const char16_t* text;
    } links[] = {{Label6, "Label6", {342, 161, 54, 12}, u"我的Quorvel"},
                 {Label4, "Label4", {414, 161, 48, 12}, u"用户注册"},
                 {Label7, "Label7", {484, 161, 48, 12}, u"忘记口令"},
                 {Label5, "Label5", {548, 161, 78, 12}, u"关注Quorvel微博"}};
    for (const auto& link : links) {
        link.label = label(PanelClient, link.name, link.geometry, QString::fromUtf16(link.text));
        link.label->setCursor(Qt::PointingHandCursor);
        setColour(link.label, QPalette::WindowText, kLinkColour);
        link.label->installEventFilter(this);
    }

    Label8 = label(PanelClient, "Label8", {344, 254, 60, 12}, QStringLiteral("界面风格："));
    eUIStyle = place(new QComboBox(PanelClient), "eUIStyle", {409, 249, 180, 24});
    eUIStyle->setItemDelegate(new QStyledItemDelegate(eUIStyle));
    eUIStyle->addItem(QStringLiteral("彩版 (丰富多彩)"));
    eUIStyle->setItemData(0, QSize(0, 18), Qt::SizeHintRole);
    eUIStyle->setFont(boldFont(12));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        setColour(eUIStyle, role, QColor(0xFF, 0x80, 0x00));
    connect(eUIStyle, &QComboBox::activated, this, &TcLoginForm::eUIStyleChange);

    Label1 = label(PanelClient, "Label1", {338, 285, 66, 12}, QStringLiteral("用户/卡号："));
    eUser = loginBox(PanelClient, "eUser", {409, 279, 180, 24}, Qt::red);
    Label2 = label(PanelClient, "Label2", {368, 316, 36, 12}, QStringLiteral("密码："));
    ePasswd = loginBox(PanelClient, "ePasswd", {409, 310, 180, 24}, Qt::blue);
    ePasswd->setEchoMode(QLineEdit::Password);
    ePasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    connect(ePasswd, &QLineEdit::returnPressed, this, &TcLoginForm::ePasswdKeyPress);

    ecRememberPassword = place(new QCheckBox(PanelClient), "ecRememberPassword", {408, 343, 15, 16});
    ecRememberPassword->setCursor(Qt::PointingHandCursor);
    ecRememberPassword->setAutoFillBackground(true);
    setColour(ecRememberPassword, QPalette::Window, palette().color(QPalette::Base));
    Label3 = label(PanelClient, "Label3", {432, 344, 48, 12}, QStringLiteral("记住密码"));
    for (QLabel* plain : {Label8, Label1, Label2, Label3})
        plain->installEventFilter(this);

    ButtonOk = flatButton(PanelClient, "ButtonOk", {366, 365, 100, 30});
    connect(ButtonOk, &QToolButton::clicked, this, [this] { reportingErrors(&TcLoginForm::ButtonOkClick); });
    SpeedButton2 = flatButton(PanelClient, "SpeedButton2", {487, 365, 101, 30});
    connect(SpeedButton2, &QToolButton::clicked, this, &TcLoginForm::SpeedButton2Click);
    SpeedButton1 = flatButton(PanelClient, "SpeedButton1", {487, 411, 100, 30});
    connect(SpeedButton1, &QToolButton::clicked, this, &TcLoginForm::SpeedButton1Click);
    SpeedButton3 = flatButton(PanelClient, "SpeedButton3", {589, 11, 22, 18});
    connect(SpeedButton3, &QToolButton::clicked, this, &TcLoginForm::SpeedButton3Click);
    ButtonClose = flatButton(PanelClient, "ButtonClose", {613, 11, 22, 18});
    connect(ButtonClose, &QToolButton::clicked, this, &TcLoginForm::ButtonCloseClick);

    setTabOrder(eUser, ePasswd);
    setTabOrder(ePasswd, ecRememberPassword);
    setTabOrder(ecRememberPassword, eUIStyle);
    eUser->setFocus();
}

void TcLoginForm::FormCreate() {
    QCoreApplication::postEvent(this, new QEvent(kStartMinimized));
}

void TcLoginForm::customEvent(QEvent* event) {
    if (event->type() == kStartMinimized) WMStartMinimized();
}

void TcLoginForm::WMStartMinimized() {
    if (QCoreApplication::arguments().value(1) == QLatin1String("Minimize")) host_.minimiseApplication();
}

void TcLoginForm::ButtonOkClick() {
    if (signingIn_) return;
    eUser->setText(fromGbk(gbk::trimmed(toGbk(eUser->text()))));
    ePasswd->setText(fromGbk(gbk::trimmed(toGbk(ePasswd->text()))));
    if (eUser->text().isEmpty() || ePasswd->text().isEmpty()) {
        messagebox::warning(QStringLiteral("用户名，口令不能为空，请输入。"));
        return;
    }
    signingIn_ = true;
    const auto signedOut = qScopeGuard([this] { signingIn_ = false; });

    cIntf->Status.clear();
    const std::unique_ptr<AnswerDataset> answer =
        cIntf->HttpPost(config::endpoint("login"), {"version", "user", "passwd"},
                        {ClientVersion(), toGbk(eUser->text()), toGbk(ePasswd->text())},
                        eUser->text() + QStringLiteral("正在登录，请稍后..."));
    ReadAnswer([&] { readLoginAnswer(*answer); });
    rememberChoice();
}

void TcLoginForm::readLoginAnswer(const AnswerDataset& answer) {
    if (answer.RecordCount() < 1) return;
    const std::string status = answer.FieldByName("status").AsString();
    if (status == "-1") {
        messagebox::warning(QStringLiteral("登录失败(用户不存在或者已被禁用)。"));
    } else if (status == "1") {
        messagebox::warning(QStringLiteral("登录失败(用户名，口令不正确)。"));
    } else if (status == "2") {
        showNewVersion(answer);
    } else if (status == "0") {
        cIntf->Status = "0";
        cIntf->DisplayName = answer.FieldByName("name").AsString();
        cIntf->Key = answer.FieldByName("k").AsString();
        cIntf->User = toGbk(eUser->text());
        cIntf->Password = toGbk(ePasswd->text());
        accept();
    }
}

void TcLoginForm::showNewVersion(const AnswerDataset& answer) {
    TcNewVersionForm newVersion;
    host_.styleWidget(&newVersion);
    newVersion.pCurrVersion->setText(fromGbk(ClientVersion()));
    newVersion.pNewVersion->setText(fromGbk(answer.FieldByName("name").AsString()));
    newVersion.DownloadAddress = answer.FieldByName("k").AsString();
    newVersion.setWindowTitle(config::applicationTitle());
    newVersion.exec();
}

void TcLoginForm::rememberChoice() {
    if (ecRememberPassword->isChecked()) {
        host_.WriteSetting("cRememberPassword", "1");
        host_.WriteSetting("cUser", toGbk(eUser->text()));
        host_.WriteSetting("cPasswd", toGbk(ePasswd->text()));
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
    ButtonOk->click();
}

void TcLoginForm::SpeedButton1Click() {
    if (signingIn_) return;
    cIntf->Status = "0";
    cIntf->DisplayName = toGbk(QStringLiteral("免费试听"));
    cIntf->Key.clear();
    cIntf->User = "demo";
    host_.disableAccountControls();
    accept();
}

void TcLoginForm::ButtonCloseClick() {
    cIntf->Status.clear();
    // A sign-in still out is dropped: its answer must not sign in a learner who asked to leave.
    if (signingIn_) cIntf->EndRequests();
    reject();
}

void TcLoginForm::SpeedButton2Click() {
    ButtonClose->click();
}

void TcLoginForm::SpeedButton3Click() {
    host_.minimiseApplication();
}

void TcLoginForm::Label4Click() {
    platform::desktop().openUrl((config::webSiteAddress() + QStringLiteral("/register.html")).toStdString());
}

void TcLoginForm::Label5Click() {
    platform::desktop().openUrl(config::microblogAddress().toStdString());
}

void TcLoginForm::Label6Click() {
    platform::desktop().openUrl(
        (config::webSiteAddress() + QStringLiteral("/sitecp.html?action=login")).toStdString());
}

void TcLoginForm::Label7Click() {
    platform::desktop().openUrl(
        (config::webSiteAddress() + QStringLiteral("/sitecp.html?action=forget")).toStdString());
}

void TcLoginForm::Label4MouseEnter(QLabel* label) {
    setColour(label, QPalette::WindowText, kLinkHoverColour);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
}

void TcLoginForm::Label4MouseLeave(QLabel* label) {
    setColour(label, QPalette::WindowText, kLinkColour);
    QFont font = label->font();
    font.setUnderline(false);
    label->setFont(font);
}

void TcLoginForm::eUIStyleChange() {
    eUser->setFocus();
}

void TcLoginForm::PanelClientMouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}

bool TcLoginForm::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == PanelClient || watched == ImageClient) {
        if (press) PanelClientMouseDown(static_cast<QMouseEvent*>(event)->button());
        return press;
    }
    // A press on a label is the label's own: it would otherwise reach the panel below and drag the window.
    if (press) return true;
    auto* link = static_cast<QLabel*>(watched);
    if (link != Label4 && link != Label5 && link != Label6 && link != Label7) return false;
    switch (event->type()) {
    case QEvent::Enter:
        Label4MouseEnter(link);
        break;
    case QEvent::Leave:
        Label4MouseLeave(link);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !link->rect().contains(mouse->position().toPoint())) break;
        if (link == Label4) Label4Click();
        if (link == Label5) Label5Click();
        if (link == Label6) Label6Click();
        if (link == Label7) Label7Click();
        break;
    }
    default:
        break;
    }
    return false;
}

// Alt+F4, the taskbar and the window manager's own close button leave the window as its close button does.
void TcLoginForm::closeEvent(QCloseEvent* event) {
    if (isVisible()) ButtonCloseClick();
    event->accept();
}

void TcLoginForm::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window: only its close and cancel buttons do.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}
