#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QFrame;
class QToolButton;

// The client's own version text, as its program file carries it.
std::string ClientVersion();

// Tells the learner that the client is too old to sign in and offers the download of the new version.
// The login window fills it and shows it modally for every login answer with status "2".
class TcNewVersionForm : public QDialog {
    Q_OBJECT
public:
    explicit TcNewVersionForm(QWidget* parent = nullptr);

    // The download address named by the login answer (GBK).
    std::string DownloadAddress;

    // Shows the client's own version and the newest one the service names (both GBK).
    void showVersions(const std::string& current, const std::string& newest);

private:
    QFrame* headingPanel_ = nullptr;
    QLabel* headingIcon_ = nullptr;
    QLabel* heading_ = nullptr;
    QFrame* versionPanel_ = nullptr;
    QLabel* currentCaption_ = nullptr;
    QLabel* pCurrVersion_ = nullptr;
    QLabel* newestCaption_ = nullptr;
    QLabel* pNewVersion_ = nullptr;
    QLabel* pUpdateType_ = nullptr;
    QLabel* noticeIcon_ = nullptr;
    QToolButton* ButtonDownload_ = nullptr;
    QFrame* buttonPanel_ = nullptr;
    QToolButton* cancelButton_ = nullptr;

    void ButtonDownloadClick();
};
