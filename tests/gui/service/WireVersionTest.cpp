// Over https libcurl would offer HTTP/2, which carries no Connection header line; both clients of the service
// are to speak HTTP/1.1 there as they do over plain http.
#include "TlsHelloProbe.h"
#include "app/WindowRequestFeedback.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QLabel>
#include <QTest>

using namespace testsupport;

class WireVersionTest : public QObject {
    Q_OBJECT

private slots:
    void offersOnlyHttp11OverHttps_data() {
        QTest::addColumn<bool>("picture");
        QTest::newRow("request channel") << false;
        QTest::newRow("picture loader") << true;
    }

    void offersOnlyHttp11OverHttps() {
        QFETCH(bool, picture);
        TlsHelloProbe probe;
        QLabel box;
        if (picture) {
            TWebImagesThread::Start(&box, probe.baseUrl() + "/pictures/1.jpg");
        } else {
            WindowRequestFeedback requestFeedback;
            TcIntf intf{requestFeedback};
            intf.HttpPost(probe.baseUrl() + "/v1/room", {"k"}, {""}, QStringLiteral("NO"));
        }
        QStringList offered;
        for (const std::string& protocol : probe.firstOffer())
            offered << QString::fromStdString(protocol);
        QCOMPARE(offered, QStringList{"http/1.1"});
        QTRY_COMPARE(TWebImagesThread::Running(), 0);
        widgets::takeRecordedMessageBoxes();
    }
};

int runWireVersionTests(int argc, char** argv) {
    WireVersionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WireVersionTest.moc"
