#include "account/cNewVersionUnit.h"

#include "platform/Desktop.h"
#include "service/GbkQString.h"
#include "service/MessageBox.h"
#include "service/UiFonts.h"
#include "service/cIntfUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

namespace {

QFrame* makePanel(QWidget* parent, const char* name, QRect geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

QLabel* makeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QLabel* makePicture(QWidget* parent, const char* name, QPoint at, const char* artName) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setPixmap(QPixmap(QStringLiteral(":/art/") + QLatin1String(artName)));
    picture->move(at);
    picture->adjustSize();
    return picture;
}

// A panel used as a text field: bold text in its colour, centred.
QLabel* makeTextPanel(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    QLabel* field = makeLabel(parent, name, geometry, {});
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setAlignment(Qt::AlignCenter);
    QFont font = field->font();
    font.setBold(true);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
    return field;
}

QToolButton* makeButton(QWidget* parent, const char* name, QRect geometry, const QString& caption,
                        const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(icon.availableSizes().value(0, QSize(16, 16)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

std::string ClientVersion() {
    return TcIntf::GetAppVersion(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
}

TcNewVersionForm::TcNewVersionForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint) {
    setObjectName(QStringLiteral("cNewVersionForm"));
    setFont(songFont(12));
    setFixedSize(423, 211);

    Panel1 = makePanel(this, "Panel1", {0, 0, 423, 41});
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Image1 = makePicture(Panel1, "Image1", {5, 4}, "nv-icon.png");
    Label1 = makeLabel(Panel1, "Label1", {45, 9, 115, 21}, QStringLiteral("发现新版本"));
    QFont heading = kaiFont(21);
    heading.setBold(true);
    Label1->setFont(heading);

    Panel3 = makePanel(this, "Panel3", {0, 41, 423, 136});
    Label2 = makeLabel(Panel3, "Label2", {24, 25, 60, 12}, QStringLiteral("当前版本："));
    pCurrVersion = makeTextPanel(Panel3, "pCurrVersion", {89, 18, 185, 25}, QColor(0, 128, 0));
    Label3 = makeLabel(Panel3, "Label3", {24, 60, 60, 12}, QStringLiteral("最新版本："));
    pNewVersion = makeTextPanel(Panel3, "pNewVersion", {89, 54, 185, 25}, Qt::red);
    pUpdateType = makeTextPanel(Panel3, "pUpdateType", {89, 90, 321, 28}, Qt::red);
    pUpdateType->setText(QStringLiteral("系统提示：需要强制升级"));
    Image2 = makePicture(pUpdateType, "Image2", {69, 5}, "nv-notice.png");
    ButtonDownload = makeButton(Panel3, "ButtonDownload", {306, 32, 103, 44}, QStringLiteral("下载升级"),
                                QIcon(QStringLiteral(":/art/nv-download.png")));
    QFont underlined = ButtonDownload->font();
    underlined.setUnderline(true);
    ButtonDownload->setFont(underlined);
    connect(ButtonDownload, &QToolButton::clicked, this, &TcNewVersionForm::ButtonDownloadClick);

    Panel2 = makePanel(this, "Panel2", {0, 177, 423, 34});
    QIcon cancel(QStringLiteral(":/art/button-cancel.png"));
    cancel.addFile(QStringLiteral(":/art/button-cancel-disabled.png"), {}, QIcon::Disabled);
    SpeedButton2 = makeButton(Panel2, "SpeedButton2", {349, 5, 65, 24}, QStringLiteral("取消"), cancel);
    connect(SpeedButton2, &QToolButton::clicked, this, &TcNewVersionForm::SpeedButton2Click);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TcNewVersionForm::ButtonDownloadClick() {
    // Only a web address is opened; the learner is told rather than left with a button that does nothing.
    if (!platform::desktop().openUrl(fromGbk(DownloadAddress).toStdString()))
        messagebox::warning(QStringLiteral("对不起，下载地址无效，无法打开。"));
}

void TcNewVersionForm::SpeedButton2Click() {
    reject();
}
