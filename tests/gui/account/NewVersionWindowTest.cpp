/*
 * Tests the new-version window on its own, without a login window or a service. Each test gets a
 * shown window with a valid download address, works its buttons and then reads what reached the
 * recording desktop and the message box recorder. Both recorders are shared with the login suite
 * and have to be installed before this suite runs.
 */
#include "GuiTestKit.h"
#include "account/cNewVersionUnit.h"
#include "widgets/MessageBox.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

extern guitest::RecordingDesktop recordingDesktop;

class NewVersionWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TcNewVersionForm> window;

private slots:
    void init() {
        // Only the address is filled in. The two version labels stay empty, which
        // framedWindowWithItsTexts relies on.
        window = std::make_unique<TcNewVersionForm>();
        window->DownloadAddress = "http://download.test/setup";
        window->show();
        // The desktop also holds what earlier tests opened, and the checks compare its whole list.
        recordingDesktop.opened.clear();
    }

    void cleanup() { window.reset(); }

    void downloadOpensTheAddressAndStaysOpen() {
        QTest::mouseClick(guitest::named<QToolButton>(window, "ButtonDownload"), Qt::LeftButton);
        QTest::mouseClick(guitest::named<QToolButton>(window, "ButtonDownload"), Qt::LeftButton);
        // Each click opens the address anew, so two clicks leave two equal entries.
        QCOMPARE(recordingDesktop.opened,
                 std::vector<QString>(2, QStringLiteral("http://download.test/setup")));
        QVERIFY(window->isVisible());
    }

    // The address comes from the service: only a web address reaches the desktop, anything else is explained.
    void downloadOpensOnlyWebAddresses_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QByteArray("https://download.test/qvl-setup.deb") << true;
        // The scheme is recognised in either letter case, so this one still opens.
        QTest::newRow("upper-case scheme") << QByteArray("HTTP://download.test/setup") << true;
        QTest::newRow("local file") << QByteArray("file:///home/ann/.bashrc") << false;
        QTest::newRow("file without slashes") << QByteArray("file:/etc/passwd") << false;
        QTest::newRow("custom handler") << QByteArray("steam://run/42") << false;
        QTest::newRow("script") << QByteArray("javascript:alert(1)") << false;
        // A web scheme alone is not enough: with three slashes the host is empty and /etc/passwd
        // is only the path, so nothing is opened.
        QTest::newRow("web scheme without a host") << QByteArray("http:///etc/passwd") << false;
        QTest::newRow("no scheme") << QByteArray("/usr/bin/xterm") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void downloadOpensOnlyWebAddresses() {
        QFETCH(QByteArray, address);
        QFETCH(bool, opened);
        // Replaces the address of a window already on screen, which shows that it is read at the
        // click and not when the window opens.
        window->DownloadAddress = address.toStdString();
        // init leaves the message boxes alone, so they are emptied here before the count below.
        widgets::takeRecordedMessageBoxes();
        QTest::mouseClick(guitest::named<QToolButton>(window, "ButtonDownload"), Qt::LeftButton);

        QCOMPARE(recordingDesktop.opened.size(), opened ? 1u : 0u);
        const auto shown = widgets::takeRecordedMessageBoxes();
        if (opened) {
            QVERIFY(shown.empty());
        } else {
            // A refused address gives exactly one warning and leaves the desktop untouched.
            QCOMPARE(shown.size(), 1u);
            QCOMPARE(shown[0].text, QStringLiteral("对不起，下载地址无效，无法打开。"));
            QCOMPARE(shown[0].caption, QStringLiteral("Quorvel云客户端"));
            QVERIFY(shown[0].icon == widgets::MessageIcon::Warning);
        }
        // The window stays in both cases, so the user can still cancel it.
        QVERIFY(window->isVisible());
    }

    void cancelAndTitleBarCloseCloseIt_data() {
        QTest::addColumn<bool>("byCancel");
        QTest::newRow("cancel button") << true;
        QTest::newRow("title-bar close") << false;
    }

    void cancelAndTitleBarCloseCloseIt() {
        QFETCH(bool, byCancel);
        if (byCancel)
            QTest::mouseClick(guitest::named<QToolButton>(window, "SpeedButton2"), Qt::LeftButton);
        else
            window->close();
        QVERIFY(!window->isVisible());
        // Both ways out give the same result, so a caller cannot tell the button from the title
        // bar by it.
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(recordingDesktop.opened.empty());
    }

    void framedWindowWithItsTexts() {
        QCOMPARE(window->size(), QSize(423, 211));
        // Unlike the login window, this one keeps the system's frame, and with it the title-bar
        // close tested above.
        QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(window->windowFlags() & Qt::WindowContextHelpButtonHint);
        QVERIFY(guitest::named<QLabel>(window, "pCurrVersion")->text().isEmpty());
        QVERIFY(guitest::named<QLabel>(window, "pNewVersion")->text().isEmpty());
        QCOMPARE(guitest::named<QLabel>(window, "pUpdateType")->text(),
                 QStringLiteral("系统提示：需要强制升级"));
        QCOMPARE(guitest::named<QLabel>(window, "Label1")->text(), QStringLiteral("发现新版本"));
        QCOMPARE(guitest::named<QToolButton>(window, "ButtonDownload")->text(), QStringLiteral("下载升级"));
        QCOMPARE(guitest::named<QToolButton>(window, "SpeedButton2")->text(), QStringLiteral("取消"));
    }

    void controlsAtTheirPlaces_data() {
        // The three panels fill the window from top to bottom without a gap: 41 and 136 make 177,
        // where Panel2 begins, and its 34 bring the total to the window's height of 211.
        guitest::addPlaceRows({{"Panel1", {0, 0, 423, 41}},
                               {"Image1", {5, 4, 30, 32}},
                               {"Label1", {45, 9, 115, 21}},
                               {"Panel3", {0, 41, 423, 136}},
                               {"Label2", {24, 25, 60, 12}},
                               {"pCurrVersion", {89, 18, 185, 25}},
                               {"Label3", {24, 60, 60, 12}},
                               {"pNewVersion", {89, 54, 185, 25}},
                               {"pUpdateType", {89, 90, 321, 28}},
                               {"Image2", {69, 5, 16, 16}},
                               {"ButtonDownload", {306, 32, 103, 44}},
                               {"Panel2", {0, 177, 423, 34}},
                               {"SpeedButton2", {349, 5, 65, 24}}});
    }

    void controlsAtTheirPlaces() {
        QFETCH(QString, control);
        QFETCH(QRect, place);
        guitest::checkPlace(*window, control, place);
    }
};

// Returns the number of failed tests, which main adds to that of the login suite.
int runNewVersionWindowTests(int argc, char** argv) {
    NewVersionWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NewVersionWindowTest.moc"
