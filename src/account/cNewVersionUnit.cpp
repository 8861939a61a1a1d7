#include "account/cNewVersionUnit.h"

#include "platform/Desktop.h"
#include "resources/ArtPicture.h"
#include "service/GbkQString.h"
#include "service/cIntfUnit.h"
#include "widgets/ControlPlacing.h"
#include "widgets/MessageBox.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowMoving.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace {

using widgets::place;

// setFrameStyle takes shape and shadow combined in one int.
constexpr int kSunkenPanel = QFrame::Panel | QFrame::Sunken;

// A sunken panel used as a text field: bold text in its colour, centred.
QLabel* textPanel(QWidget* parent, const char* name, QRect geometry, const QColor& colour) {
    QLabel* field = place(new QLabel(parent), name, geometry);
    field->setFrameStyle(kSunkenPanel);
    field->setAlignment(Qt::AlignCenter);
    QFont font = field->font();
    font.setBold(true);
    field->setFont(font);
    widgets::setColour(field, QPalette::WindowText, colour);
    return field;
}

} // namespace

std::string ClientVersion() {
    // The path is passed in the byte encoding the system uses for file names. It comes from the
    // application object, which must exist before this is called.
    return TcIntf::GetAppVersion(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
}

TcNewVersionForm::TcNewVersionForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint) {
    setObjectName(QStringLiteral("cNewVersionForm"));
    setFont(widgets::songFont(12));
    setFixedSize(423, 211);

    headingPanel_ = widgets::filledPanel(this, "Panel1", {0, 0, 423, 41}, Qt::white);
    headingPanel_->setFrameStyle(kSunkenPanel);
    headingIcon_ = widgets::picture(headingPanel_, "Image1", {5, 4}, art::picture(u"nv-icon.png"));
    heading_ = place(new QLabel(QStringLiteral("发现新版本"), headingPanel_), "Label1", {45, 9, 115, 21});
    QFont heading = widgets::kaiFont(21);
    heading.setBold(true);
    heading_->setFont(heading);

    versionPanel_ = widgets::frame(this, "Panel3", {0, 41, 423, 136}, kSunkenPanel);
    currentCaption_ =
        place(new QLabel(QStringLiteral("当前版本："), versionPanel_), "Label2", {24, 25, 60, 12});
    pCurrVersion_ = textPanel(versionPanel_, "pCurrVersion", {89, 18, 185, 25}, QColor(0, 128, 0));
    newestCaption_ =
        place(new QLabel(QStringLiteral("最新版本："), versionPanel_), "Label3", {24, 60, 60, 12});
    pNewVersion_ = textPanel(versionPanel_, "pNewVersion", {89, 54, 185, 25}, Qt::red);
    pUpdateType_ = textPanel(versionPanel_, "pUpdateType", {89, 90, 321, 28}, Qt::red);
    pUpdateType_->setText(QStringLiteral("系统提示：需要强制升级"));
    noticeIcon_ = widgets::picture(pUpdateType_, "Image2", {69, 5}, art::picture(u"nv-notice.png"));
    ButtonDownload_ = widgets::iconButton(versionPanel_, "ButtonDownload", {306, 32, 103, 44},
                                          art::icon(u"nv-download.png"), QStringLiteral("下载升级"));
    QFont underlined = ButtonDownload_->font();
    underlined.setUnderline(true);
    ButtonDownload_->setFont(underlined);
    connect(ButtonDownload_, &QToolButton::clicked, this, &TcNewVersionForm::ButtonDownloadClick);

    buttonPanel_ = widgets::frame(this, "Panel2", {0, 177, 423, 34}, kSunkenPanel);
    const QIcon cancel = art::icon(u"button-cancel.png", u"button-cancel-disabled.png");
    cancelButton_ =
        widgets::iconButton(buttonPanel_, "SpeedButton2", {349, 5, 65, 24}, cancel, QStringLiteral("取消"));
    connect(cancelButton_, &QToolButton::clicked, this, &TcNewVersionForm::reject);

    widgets::centreOnScreen(*this);
}

void TcNewVersionForm::showVersions(const std::string& current, const std::string& newest) {
    pCurrVersion_->setText(fromGbk(current));
    pNewVersion_->setText(fromGbk(newest));
}

void TcNewVersionForm::ButtonDownloadClick() {
    // Only a web address is opened; the learner is told rather than left with a button that does nothing.
    if (!platform::desktop().openUrl(fromGbk(DownloadAddress).toStdString()))
        widgets::warningBox(QStringLiteral("对不起，下载地址无效，无法打开。"));
}
