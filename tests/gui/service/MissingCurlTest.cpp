// The requests when libcurl cannot be loaded: the test runs with a file of libcurl's name first in the
// library search path that is no library at all.
#include "FakeService.h"
#include "Packets.h"
#include "app/WindowRequestFeedback.h"
#include "request/HttpGet.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QTest>

using namespace testsupport;

class MissingCurlTest : public QObject {
    Q_OBJECT

private slots:
    // The counts below rely on boxes being recorded from here on.
    void initTestCase() { widgets::recordMessageBoxes(); }

    void eachPostWarnsAsAFailedConnectionDoes() {
        FakeService service;
        service.route("/v1/room", ScriptedAnswer::ok(makePacket({"id"}, {{"1"}})));
        WindowRequestFeedback requestFeedback;
        TcIntf intf{requestFeedback};
        // The second attempt shows that the failure repeats in full, with a closed dataset and one
        // warning each time, and not only when loading is first tried.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto answer = intf.HttpPost(service.baseUrl() + "/v1/room", {"k"}, {""}, QStringLiteral("NO"));
            QVERIFY(!answer->Active());
            const auto shown = widgets::takeRecordedMessageBoxes();
            QCOMPARE(shown.size(), 1u);
            QCOMPARE(shown.front().text, QStringLiteral("无法连接到服务器,操作失败(请检查网络是否正常)."));
        }
        // The service was running and the address was right, so an empty list proves that the
        // failure came before any connection.
        QVERIFY(service.requests().empty());
    }

    void aGetFailsWithoutABody() {
        FakeService service;
        service.route("/p.jpg", ScriptedAnswer::ok("picture", "image/jpeg"));
        bool written = false;
        const std::atomic<bool> stopping{false};
        // The writer sets the flag and returns true by the same assignment, so the flag still
        // being false below means it was never called.
        QVERIFY(!request::get(
            service.baseUrl() + "/p.jpg", {}, [&](const char*, std::size_t) { return written = true; },
            stopping));
        QVERIFY(!written);
    }
};

QTEST_MAIN(MissingCurlTest)
#include "MissingCurlTest.moc"
