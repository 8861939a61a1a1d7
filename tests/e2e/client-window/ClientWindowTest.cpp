// The real windows against the real demo service: a learner signs in through the login window and the
// catalog shows the learner's rooms.
#include "ClientWindows.h"
#include "GuiTestKit.h"
#include "ServiceProcess.h"
#include "app/WindowRequestFeedback.h"
#include "app/cMainUnit.h"
#include "catalog/cCatalogUnit.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class ClientWindowTest : public QObject {
    Q_OBJECT

private slots:
    void signsInAndListsTheRooms() {
        widgets::recordMessageBoxes();
        guitest::RecordingDesktop desktop;
        platform::setDesktop(&desktop);
        ServiceProcess service;
        QVERIFY(!service.address().empty());
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service.address()));
        WindowRequestFeedback requestFeedback;
        TcIntf intf{requestFeedback};

        guitest::whenModal<TcLoginForm>([](TcLoginForm& login) {
            guitest::named<QLineEdit>(login, "eUser")->setText(QStringLiteral("  demo1 "));
            guitest::named<QLineEdit>(login, "ePasswd")->setText(QStringLiteral("demo1pw"));
            QTest::mouseClick(guitest::named<QToolButton>(login, "ButtonOk"), Qt::LeftButton);
        });
        {
            TcMainForm mainForm(intf);
            QVERIFY(!mainForm.Terminated());
            QCOMPARE(intf.Status, std::string("0"));
            QVERIFY(!intf.Key.empty());
            QVERIFY(guitest::catalogWindow());
            QCOMPARE(guitest::named<QLabel>(mainForm, "LabelMyInfo")->text(),
                     QStringLiteral("我的Quorvel(2)"));
            QCOMPARE(guitest::named<QLabel>(mainForm, "LabelUserBaseInfo")->text(),
                     QStringLiteral("demo1,欢迎来到Quorvel！"));
            QVERIFY(!mainForm.CurrentRoomId.empty());
        }
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
        platform::setDesktop(nullptr);
    }
};

QTEST_MAIN(ClientWindowTest)
#include "ClientWindowTest.moc"
