// A service that misbehaves in every way a network can: the client shows its one warning (or reads what is
// readable), never crashes, keeps its memory bounded, and the next request works. The table runs twice: with
// the system's libcurl, and with a stand-in for one older than 7.85 that refuses to limit protocols by name.
#include "FakeService.h"
#include "Packets.h"
#include "app/WindowRequestFeedback.h"
#include "request/HttpGet.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QTest>
#include <fstream>

using namespace testsupport;

namespace {

// Warned: the one connection warning and a closed answer. ReadOpen: an open answer, read to its end.
// Silent: a closed answer and no warning, as for any empty body.
enum class Outcome { Warned, ReadOpen, Silent };

// The answer is built by a function because one case needs the base URL of the second service,
// which exists only once the running row has created it. It also keeps the large bodies out of the
// table until their row runs.
struct HostileCase {
    const char* name;
    std::function<ScriptedAnswer(FakeService& other)> answer;
    Outcome outcome;
};

ScriptedAnswer raw(std::string bytes) {
    ScriptedAnswer answer;
    answer.raw = std::move(bytes);
    return answer;
}

// Reserves the full length up front, so a million pieces are appended without repeated regrowth.
// Zero times gives an empty string.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Each row is 13 bytes, so 2000 rows make about 26 KB and a million about 13 MB. Zero rows still
// give a complete packet.
std::string packetWithRows(std::size_t rows) {
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"id\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS></METADATA><ROWDATA>";
    return head + repeated("<ROW id=\"1\"/>", rows) + "</ROWDATA></DATAPACKET>";
}

// Built on the first call and kept for the whole run, so the indexes handed out by
// keepsItsPromises_data and the references taken from them stay valid. Values containing a NUL
// pass their length to std::string, since construction from a bare literal would stop at the first
// NUL.
const std::vector<HostileCase>& cases() {
    static const std::vector<HostileCase> all = {
        {"no answer at all",
         [](FakeService&) {
             ScriptedAnswer a;
             a.neverAnswer = true;
             return a;
         },
         Outcome::Warned},
        {"stops mid-body",
         [](FakeService&) {
             auto a = ScriptedAnswer::ok(packetWithRows(2000));
             // The rows run to about 26 KB, so a cut at 5000 falls among them, past the metadata
             // and before the closing tags.
             a.cutAfter = 5000;
             return a;
         },
         Outcome::Warned},
        {"chunked body cut off",
         [](FakeService&) {
             auto a = ScriptedAnswer::ok(packetWithRows(2000));
             a.chunked = true;
             a.cutAfter = 5000;
             return a;
         },
         Outcome::Warned},
        {"claims gzip and is not",
         [](FakeService&) {
             auto a = ScriptedAnswer::ok(packetWithRows(3));
             a.coding = ContentCoding::ClaimGzip;
             return a;
         },
         Outcome::Warned},
        {"endless body",
         [](FakeService&) {
             ScriptedAnswer a;
             // There is no end to read to, so only a limit on the client's side can finish this
             // exchange.
             a.endless = true;
             return a;
         },
         Outcome::Warned},
        {"redirect loop", [](FakeService&) { return ScriptedAnswer::redirect(302, "/v1/room"); },
         Outcome::Warned},
        {"redirect to another port",
         [](FakeService& other) { return ScriptedAnswer::redirect(307, other.baseUrl() + "/v1/room"); },
         Outcome::ReadOpen},
        {"redirect to a local file",
         [](FakeService&) {
             // A readable packet, so that only the refusal tells it from an answer.
             const std::string path = QDir::temp().filePath("qvl-hostile-packet.xml").toStdString();
             // The temporary stream is closed at the end of this statement, so the file is
             // complete before the client can be sent to it.
             std::ofstream(path, std::ios::binary) << packetWithRows(1);
             return ScriptedAnswer::redirect(302, "file://" + path);
         },
         Outcome::Warned},
        {"trickles past the exchange's time limit",
         [](FakeService&) {
             auto a = ScriptedAnswer::ok(packetWithRows(1));
             // Each pause is far shorter than the two-second networkWait set in keepsItsPromises,
             // which leaves exchangeLimit to end the exchange.
             a.trickle = std::chrono::milliseconds(40);
             return a;
         },
         Outcome::Warned},
        {"status line of garbage", [](FakeService&) { return raw("GARBAGE \x01\x02\r\n\r\n"); },
         Outcome::Warned},
        {"ten thousand header lines",
         [](FakeService&) {
             // About 220 KB of well-formed headers followed by an empty body: nothing is broken
             // here, hence no warning, but there is no packet to open either.
             return raw("HTTP/1.1 200 OK\r\n" + repeated("X-Filler: abcdefghij\r\n", 10000) +
                        "Content-Length: 0\r\n\r\n");
         },
         Outcome::Silent},
        {"a million rows", [](FakeService&) { return ScriptedAnswer::ok(packetWithRows(1000000)); },
         Outcome::ReadOpen},
        {"a 10 MB attribute",
         [](FakeService&) { return ScriptedAnswer::ok(makePacket({"id"}, {{std::string(10u << 20, 'a')}})); },
         Outcome::ReadOpen},
        {"deeply nested elements",
         [](FakeService&) { return ScriptedAnswer::ok("<DATAPACKET><ROWDATA>" + repeated("<ROW>", 200000)); },
         Outcome::Warned},
        {"invalid UTF-8",
         [](FakeService&) { return ScriptedAnswer::ok(makePacket({"id"}, {{"\xff\xfe\xc3"}})); },
         Outcome::ReadOpen},
        {"NUL bytes in values",
         [](FakeService&) { return ScriptedAnswer::ok(makePacket({"id"}, {{std::string("a\0b", 3)}})); },
         Outcome::Warned},
        {"NUL bytes before the packet",
         [](FakeService&) { return ScriptedAnswer::ok(std::string(8, '\0') + packetWithRows(1)); },
         Outcome::Warned},
    };
    return all;
}

} // namespace

class HostileServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widgets::recordMessageBoxes(); }

    // Rows carry only an index into cases(), as int is already known to Qt's meta-type system and
    // HostileCase is not. The column's name and type must match the QFETCH in keepsItsPromises.
    void keepsItsPromises_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << int(i);
    }

    void keepsItsPromises() {
        QFETCH(int, index);
        const HostileCase& hostile = cases()[index];
        FakeService service;
        FakeService other;
        // The redirect to another port ends here, so this route must hold a readable packet for
        // that case to come out as ReadOpen.
        other.route("/v1/room", ScriptedAnswer::ok(packetWithRows(1)));
        service.route("/v1/room", hostile.answer(other));
        service.route("/v1/catalog", ScriptedAnswer::ok(packetWithRows(2)));

        HttpChannel::Options options = TcIntf::defaultChannelOptions();
        options.networkWait = std::chrono::seconds(2);
        options.exchangeLimit = std::chrono::seconds(5);
        // Declared before intf, which is constructed with it, and so destroyed after it.
        WindowRequestFeedback requestFeedback;
        TcIntf intf(requestFeedback, options);
        auto answer = intf.HttpPost(service.baseUrl() + "/v1/room", {"k"}, {"KEY"}, QStringLiteral("NO"));
        // Taken straight after the request, so the count covers this exchange alone and the later
        // check sees only what the second request raised.
        auto shown = widgets::takeRecordedMessageBoxes();
        if (hostile.outcome != Outcome::ReadOpen) {
            QVERIFY(!answer->Active());
            QCOMPARE(shown.size(), hostile.outcome == Outcome::Warned ? 1u : 0u);
        } else {
            QVERIFY(answer->Active());
            QVERIFY(shown.empty());
            // Values are not compared, since some are deliberately malformed; the row passes by
            // reaching Eof through every record.
            ReadAnswer([&] {
                for (answer->First(); !answer->Eof(); answer->Next())
                    answer->FieldByName("id").AsString();
            });
        }
        // Released while intf still exists, so the next request starts with no earlier answer
        // held.
        answer.reset();

        // Goes through the same intf on purpose: a fresh one would not show that the bad exchange
        // left it usable. Two rows are expected, where the redirect target serves one.
        auto next = intf.HttpPost(service.baseUrl() + "/v1/catalog", {"k"}, {"KEY"}, QStringLiteral("NO"));
        QCOMPARE(next->RecordCount(), 2);
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // A picture address the service names is fetched only from the web, directly or after a redirect.
    void picturesComeFromTheWebOnly() {
        const std::string path = QDir::temp().filePath("qvl-hostile-picture.jpg").toStdString();
        // The space after the second escape matters: a hex escape takes every hex digit that
        // follows, so an "a" directly behind it would become part of the number.
        std::ofstream(path, std::ios::binary) << "\xFF\xD8 a local file";
        FakeService service;
        service.route("/p.jpg", ScriptedAnswer::redirect(302, "file://" + path));
        // Stays false throughout, so a failed get cannot be put down to a requested stop.
        const std::atomic<bool> stopping{false};
        // The first address names the file directly, the second reaches it through the redirect
        // routed above.
        for (const std::string& url : {"file://" + path, service.baseUrl() + "/p.jpg"}) {
            std::string written;
            QVERIFY(!request::get(
                url, {},
                [&](const char* data, std::size_t size) {
                    written.append(data, size);
                    // Accepts every block, so the failure expected from get does not come from
                    // this callback.
                    return true;
                },
                stopping));
            // A false result alone would not show that no file content was delivered first, so the
            // collected bytes are searched for the file's text.
            QVERIFY2(written.find("a local file") == std::string::npos, url.c_str());
        }
    }
};

QTEST_MAIN(HostileServiceTest)
#include "HostileServiceTest.moc"
