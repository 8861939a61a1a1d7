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

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* pCurrVersion = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* pNewVersion = nullptr;
    QLabel* pUpdateType = nullptr;
    QLabel* Image2 = nullptr;
    QToolButton* ButtonDownload = nullptr;
    QFrame* Panel2 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

    void ButtonDownloadClick();
    void SpeedButton2Click();
};
