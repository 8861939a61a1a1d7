/*
 * Drives TcIntf::HttpPost against a scripted HTTP service on the loopback address and checks what
 * goes over the wire, what the caller gets back and what the user sees. A test sets a route or a
 * handler on the service, posts, then inspects the dataset, the recorded requests and the recorded
 * message boxes. HttpPost returns only when its request is over, but the event loop runs
 * meanwhile; the later tests use this to act during a request through timers and queued calls.
 * Handlers that hold an answer back with a Gate depend on the test's thread to open it.
 */
#include "FakeService.h"
#include "Gate.h"
#include "GuiTestKit.h"
#include "Packets.h"
#include "app/WindowRequestFeedback.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"
#include "widgets/cProcessUnit.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <mutex>

using namespace testsupport;

namespace {

// The one text expected for a failure, whether the status, the body or the connection is at fault.
const QString kConnectionWarning = QStringLiteral("无法连接到服务器,操作失败(请检查网络是否正常).");

// One record with three fields, used wherever a test needs an answer that opens the dataset and
// its contents do not matter.
std::string loginPacket() {
    return makePacket({"status", "name", "k"}, {{"0", "张三", "KEY1"}});
}

} // namespace

// Members are destroyed in reverse order, so intf goes before the feedback object it was built
// with and before the service it talks to. Keep intf last.
class HttpPostTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> service;
    WindowRequestFeedback requestFeedback;
    std::unique_ptr<TcIntf> intf;

    // Names and values pair up by position, so both lists need the same length. The defaults send
    // a single field k with an empty value, and the empty hint brings up the busy window with its
    // default text.
    std::unique_ptr<AnswerDataset> post(const std::string& path, std::vector<std::string> names = {"k"},
                                        std::vector<std::string> values = {""}, const QString& hint = {}) {
        return intf->HttpPost(service->baseUrl() + path, names, values, hint);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so routes,
    // recorded requests and cookies never carry over from one row to the next.
    void init() {
        service = std::make_unique<FakeService>();
        HttpChannel::Options options = TcIntf::defaultChannelOptions();
        options.userAgent = "qvlClient/test";
        // Bounds the wait in the test whose service never answers. An answer delayed on purpose
        // has to stay well below this, as the 300 ms one does.
        options.networkWait = std::chrono::seconds(2);
        intf = std::make_unique<TcIntf>(requestFeedback, options);
        // Taking the boxes also empties the record, so the counts in a test start from zero even
        // if the test before it stopped at a failed check.
        widgets::takeRecordedMessageBoxes();
    }

    void sendsExactlyTheListedHeaderLines() {
        service->route("/v1/login", ScriptedAnswer::ok(loginPacket()));
        // The user name goes in as GBK bytes, while the body expected below carries it as UTF-8:
        // the conversion happens inside HttpPost.
        auto answer = post("/v1/login", {"version", "user", "passwd"}, {"1.0.0.2", gbkOf("张 三"), "a&b=c"});
        QVERIFY(answer->Active());
        auto requests = service->requests();
        QCOMPARE(requests.size(), 1u);
        const auto& request = requests.front();
        QCOMPARE(request.method, std::string("POST"));
        QCOMPARE(request.target, std::string("/v1/login"));
        QCOMPARE(request.version, std::string("HTTP/1.1"));
        // 张 is E5 BC A0 in UTF-8 and becomes %E5%BC%A0, the blank becomes +, and the & and =
        // inside the password become %26 and %3D so that they do not split the form. The whole
        // comes to 57 bytes, which is the Content-Length expected.
        const std::string body = "version=1.0.0.2&user=%E5%BC%A0+%E4%B8%89&passwd=a%26b%3Dc";
        std::vector<std::string> expected = {"Host: 127.0.0.1:" + std::to_string(service->port()),
                                             "Accept: */*",
                                             "Content-Type: application/x-www-form-urlencoded",
                                             "Content-Length: " + std::to_string(body.size()),
                                             "Accept-Encoding: gzip, deflate",
                                             "User-Agent: qvlClient/test",
                                             "Connection: Keep-Alive"};
        // Compares whole vectors, so a header that is added, missing, reordered or spelled
        // differently fails here, not just a wrong value.
        QCOMPARE(request.headerLines, expected);
        QCOMPARE(request.body, body);
        // Decoding the field gives the UTF-8 text back, not the GBK bytes that were passed in.
        QCOMPARE(request.field("user"), std::string("张 三"));
        QCOMPARE(request.field("passwd"), std::string("a&b=c"));
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // Warning and open dataset are separate outcomes: an empty body leaves the dataset closed
    // without a warning, so callers cannot take a closed dataset to mean that the user has been
    // told.
    void answersAndTheirOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<bool>("open");
        QTest::newRow("200 empty body: closed, silent") << 200 << QByteArray() << false << false;
        QTest::newRow("200 packet: open") << 200 << QByteArray::fromStdString(loginPacket()) << false << true;
        QTest::newRow("404") << 404 << QByteArray("missing") << true << false;
        // Carries a packet that would open under status 200, which shows that the status decides
        // before the body is looked at.
        QTest::newRow("500") << 500 << QByteArray::fromStdString(loginPacket()) << true << false;
        QTest::newRow("200 HTML page")
            << 200 << QByteArray("<html><body>hello</body></html>") << true << false;
        // Has a 3xx status but names no new address, and ends like the empty 200 answer: closed
        // and silent.
        QTest::newRow("304 is no redirect") << 304 << QByteArray() << false << false;
    }

    void answersAndTheirOutcome() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, warned);
        QFETCH(bool, open);
        ScriptedAnswer answer = ScriptedAnswer::withStatus(status, body.toStdString());
        service->route("/v1/room", answer);
        auto dataset = post("/v1/room");
        QCOMPARE(dataset->Active(), open);
        auto shown = widgets::takeRecordedMessageBoxes();
        // Exactly one box for a failure: a second one for the same request would fail as well.
        QCOMPARE(shown.size(), warned ? 1u : 0u);
        if (warned) {
            QCOMPARE(shown.front().text, kConnectionWarning);
            QCOMPARE(shown.front().caption, QStringLiteral("Quorvel云客户端"));
            QVERIFY(shown.front().icon == widgets::MessageIcon::Warning);
        }
    }

    // The coding travels through the table as an int and is cast back in the test, so the enum
    // needs no registration with Qt's meta-type system.
    void decodesCompressedAndChunkedBodies_data() {
        QTest::addColumn<int>("coding");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("gzip") << int(ContentCoding::Gzip) << false;
        QTest::newRow("deflate") << int(ContentCoding::Deflate) << false;
        QTest::newRow("chunked gzip") << int(ContentCoding::Gzip) << true;
        QTest::newRow("chunked identity") << int(ContentCoding::Identity) << true;
    }

    void decodesCompressedAndChunkedBodies() {
        QFETCH(int, coding);
        QFETCH(bool, chunked);
        std::vector<std::vector<std::string>> rows;
        // Five hundred records with distinct names make a body in which lost or misordered pieces
        // show up in the record count or in the name read below.
        for (int i = 0; i < 500; ++i)
            rows.push_back({std::to_string(i), "课程" + std::to_string(i)});
        ScriptedAnswer answer = ScriptedAnswer::ok(makePacket({"id", "name"}, rows));
        answer.coding = static_cast<ContentCoding>(coding);
        answer.chunked = chunked;
        service->route("/v1/catalog", answer);
        auto dataset = post("/v1/catalog");
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
        QCOMPARE(dataset->RecordCount(), 500);
        // First goes to record 0 and Next to record 1, whose name was built as 课程1. AsString
        // yields GBK bytes, hence the conversion of the expected text.
        dataset->First();
        dataset->Next();
        QCOMPARE(dataset->FieldByName("name").AsString(), gbkOf("课程1"));
    }

    void followsAtMostFifteenRedirects_data() {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("open");
        QTest::newRow("15 redirects succeed") << 15 << true;
        QTest::newRow("16 redirects fail") << 16 << false;
    }

    void followsAtMostFifteenRedirects() {
        QFETCH(int, hops);
        QFETCH(bool, open);
        // The handler refers to locals of this test, so no request may reach the service once the
        // test has returned.
        service->setHandler([&](const RecordedRequest& request) {
            // The number after the last slash is the count of redirects so far. With hops at 15,
            // /hop/0 to /hop/14 redirect and /hop/15 answers, which makes 15 redirects and 16
            // requests; with hops at 16, /hop/15 sends one redirect too many.
            int step = std::stoi(request.target.substr(request.target.rfind('/') + 1));
            if (step < hops) return ScriptedAnswer::redirect(302, "/hop/" + std::to_string(step + 1));
            return ScriptedAnswer::ok(loginPacket());
        });
        auto dataset = intf->HttpPost(service->baseUrl() + "/hop/0", {"k"}, {""}, {});
        QCOMPARE(dataset->Active(), open);
        QCOMPARE(widgets::takeRecordedMessageBoxes().size(), open ? 0u : 1u);
    }

    // Both posts go through the same TcIntf, which keeps the cookie between them. The Path
    // attribute makes it valid for /v1/room although /v1/login set it.
    void sendsBackCookiesTheServiceSet() {
        ScriptedAnswer login = ScriptedAnswer::ok(loginPacket());
        login.headers.emplace_back("Set-Cookie", "qvlsid=abc123; Path=/");
        service->route("/v1/login", login);
        service->route("/v1/room", ScriptedAnswer::ok(loginPacket()));
        post("/v1/login");
        post("/v1/room");
        auto requests = service->requests();
        QCOMPARE(requests.size(), 2u);
        QVERIFY(!requests[0].header("Cookie"));
        // Only name and value go back, without the attributes. value_or turns a missing header
        // into a failed comparison instead of an access to an empty optional.
        QCOMPARE(requests[1].header("Cookie").value_or(""), std::string("qvlsid=abc123"));
    }

    void failsOnAnOversizedAnswer() {
        // Inflates far past the channel's limit although only a few hundred kilobytes travel.
        ScriptedAnswer bomb = ScriptedAnswer::ok(std::string((64u << 20) + 4096, ' '));
        bomb.coding = ContentCoding::Gzip;
        service->route("/v1/course", bomb);
        auto dataset = post("/v1/course");
        QVERIFY(!dataset->Active());
        QCOMPARE(widgets::takeRecordedMessageBoxes().size(), 1u);
    }

    // The service takes the request and stays silent, so only the two-second wait set in init ends
    // the call. It then counts as a failure like the others, with a closed dataset and one
    // warning.
    void givesUpWhenTheServiceNeverAnswers() {
        ScriptedAnswer silent;
        silent.neverAnswer = true;
        service->route("/v1/room", silent);
        auto dataset = post("/v1/room");
        QVERIFY(!dataset->Active());
        QCOMPARE(widgets::takeRecordedMessageBoxes().size(), 1u);
    }

    void refusedConnectionWarns() {
        // Relies on nothing listening on port 9 of the local machine, so that the connection is
        // refused at once.
        auto dataset = intf->HttpPost("http://127.0.0.1:9/v1/room", {"k"}, {""}, {});
        QVERIFY(!dataset->Active());
        QCOMPARE(widgets::takeRecordedMessageBoxes().size(), 1u);
    }

    void requestRefusedBeforeItLeavesWarnsAndTheNextGoesOut_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("scheme other than http") << QStringLiteral("ftp://127.0.0.1:9/v1/room");
        // The port lies far above 65535, the highest there is, so the address cannot be used at
        // all.
        QTest::newRow("malformed address") << QStringLiteral("http://127.0.0.1:99999999/v1/room");
    }

    // Fails before a byte is sent, within the call that starts the request.
    void requestRefusedBeforeItLeavesWarnsAndTheNextGoesOut() {
        QFETCH(QString, url);
        auto refused = intf->HttpPost(url.toStdString(), {"k"}, {""}, QStringLiteral("NO"));
        QVERIFY(!refused->Active());
        // This take also empties the record, so the last check sees only what the second request
        // caused.
        QCOMPARE(widgets::takeRecordedMessageBoxes().size(), 1u);
        service->route("/v1/room", ScriptedAnswer::ok(loginPacket()));
        // Goes through the same TcIntf as the refused request. Had that one kept its turn among
        // the waiting requests, this post would never go out.
        QVERIFY(post("/v1/room", {"k"}, {""}, QStringLiteral("NO"))->Active());
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // Only the exact text NO in capitals suppresses the window. The lower-case no is an ordinary
    // text and appears in the window, and an empty hint selects the default text.
    void busyWindowFollowsTheHint_data() {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty: default text") << QString() << true << QStringLiteral("正在打开，请稍后...");
        QTest::newRow("NO: no window") << QStringLiteral("NO") << false << QString();
        QTest::newRow("no: shown as is") << QStringLiteral("no") << true << QStringLiteral("no");
        QTest::newRow("other text") << QStringLiteral("正在载入，请稍后...") << true
                                    << QStringLiteral("正在载入，请稍后...");
    }

    void busyWindowFollowsTheHint() {
        QFETCH(QString, hint);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        ShowProcess(1, {});
        ScriptedAnswer slow = ScriptedAnswer::ok(loginPacket());
        // Keeps the request open for about fifteen ticks of the 20 ms probe, so a window that is
        // shown is bound to be seen.
        slow.delay = std::chrono::milliseconds(300);
        service->route("/v1/room", slow);
        bool sawWindow = false;
        QString sawText;
        QTimer probe;
        // Fires from the event loop that runs inside the post. The window is gone again by the
        // time post returns, so looking at it afterwards would prove nothing.
        connect(&probe, &QTimer::timeout, this, [&] {
            if (cProcessForm() && cProcessForm()->isVisible()) {
                sawWindow = true;
                sawText = guitest::named<QLabel>(cProcessForm(), "Label1")->text();
            }
        });
        probe.start(20);
        auto dataset = post("/v1/room", {"k"}, {""}, hint);
        probe.stop();
        QCOMPARE(sawWindow, shown);
        QCOMPARE(sawText, text);
        // The window is hidden after a request, not destroyed, and the busy cursor goes with it.
        // The form has to exist for the NO row too, or the two checks after this one would go
        // through a null pointer.
        QVERIFY(cProcessForm() != nullptr);
        QVERIFY(!cProcessForm()->isVisible());
        QVERIFY(!cProcessForm()->busyCursorShown());
    }

    void warningComesWhileTheBusyWindowIsStillUp() {
        service->route("/v1/room", ScriptedAnswer::withStatus(500));
        bool busyVisibleAtWarning = false;
        // The callback runs at the moment a box is raised, which is the only point where the order
        // of the warning and the hiding of the busy window can be observed.
        widgets::recordMessageBoxes([&](const widgets::ShownMessage&) {
            busyVisibleAtWarning = cProcessForm() && cProcessForm()->isVisible();
        });
        post("/v1/room");
        // Goes back to plain recording before the local that the callback refers to disappears.
        widgets::recordMessageBoxes();
        QVERIFY(busyVisibleAtWarning);
        QVERIFY(!cProcessForm()->isVisible());
    }

    void overlappingRequestsGoOutOneAfterAnotherInTurn_data() {
        QTest::addColumn<int>("calls");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }

    // The first answer is held until every later call is waiting; each later call is made from inside the
    // wait of the one before it, as a click during a request would be.
    void overlappingRequestsGoOutOneAfterAnotherInTurn() {
        QFETCH(int, calls);
        Gate firstAnswer;
        std::mutex counting;
        int inService = 0;
        int mostAtOnce = 0;
        // One slot for each call, sized beforehand, because the nested calls finish in the reverse
        // of the order in which they began.
        std::vector<std::string> values(calls);
        std::function<void(int)> ask = [&](int call) {
            // The second call follows the first from the service, once the first request has arrived.
            if (call > 0)
                QTimer::singleShot(0, this,
                                   [&, call] { call + 1 < calls ? ask(call + 1) : firstAnswer.open(); });
            auto answer = post("/r" + std::to_string(call), {"k"}, {""}, QStringLiteral("NO"));
            ReadAnswer([&] { values[call] = answer->FieldByName("n").AsString(); });
        };
        service->setHandler([&](const RecordedRequest& request) {
            {
                // The lock ends with this block, before the gate. Held any longer, it would stop a
                // second request from being counted while the first is waiting, and the overlap
                // this test looks for would go unseen.
                std::lock_guard lock(counting);
                mostAtOnce = std::max(mostAtOnce, ++inService);
            }
            if (request.target == "/r0") {
                // Queued, so that ask(1) runs on the test's own thread, out of the event loop in
                // which the first post is waiting. It has to come before the gate: ask(1) starts
                // the chain that opens it.
                QMetaObject::invokeMethod(
                    this, [&] { ask(1); }, Qt::QueuedConnection);
                firstAnswer.pass();
            }
            std::lock_guard lock(counting);
            --inService;
            // Echoes the target as the field n, so a call that received another call's answer
            // shows up as a wrong value in its slot.
            return ScriptedAnswer::ok(makePacket({"n"}, {{request.target}}));
        });

        ask(0);

        QStringList expected, seen, read;
        for (int call = 0; call < calls; ++call) {
            expected << QStringLiteral("/r%1").arg(call);
            read << QString::fromStdString(values[call]);
        }
        for (const auto& request : service->requests())
            seen << QString::fromStdString(request.target);
        QCOMPARE(seen, expected);
        QCOMPARE(read, expected);
        // The first request is counted for as long as it is held, so a second one sent too early
        // would raise this to 2.
        QCOMPARE(mostAtOnce, 1);
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
    }

    // What happens while the answer is on its way, and whether it is then read. The request goes out in every
    // case: what the service sees does not depend on the window.
    void answerIsReadOnlyForACurrentTicket_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("read");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("window goes") << "window goes" << false;
        QTest::newRow("same place asked anew") << "same place" << false;
        QTest::newRow("another place asked") << "other place" << true;
    }

    void answerIsReadOnlyForACurrentTicket() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, read);
        // Becomes null when the window is deleted in the middle of the request, so the delete at
        // the end of the test does nothing in that row.
        QPointer<QObject> window = new QObject;
        Gate held;
        std::vector<RequestTicket> later;
        // Holds the answer until the change has been made on the test's thread, so the change
        // comes before the answer in each run. The row named nothing matches none of the
        // conditions and just opens the gate.
        service->setHandler([&](const RecordedRequest&) {
            QMetaObject::invokeMethod(
                this,
                [&] {
                    if (meanwhile == "window goes") delete window;
                    if (meanwhile == "same place") later.push_back(intf->ticketFor(*window, "list"));
                    if (meanwhile == "other place") later.push_back(intf->ticketFor(*window, "path"));
                    held.open();
                },
                Qt::QueuedConnection);
            held.pass();
            return ScriptedAnswer::ok(makePacket({"n"}, {{"1"}}));
        });
        bool wasRead = false;
        // The ticket is taken before the request leaves, and the callback runs only if it is still
        // current when the answer is there. wasRead therefore stays false both when the callback
        // is skipped and when the field is wrong.
        intf->HttpPost(intf->ticketFor(*window, "list"), service->baseUrl() + "/r", {"k"}, {""},
                       QStringLiteral("NO"), [&](AnswerDataset& answer, const RequestTicket& ticket) {
                           QVERIFY(ticket.current());
                           ReadAnswer([&] { wasRead = answer.FieldByName("n").AsString() == "1"; });
                       });
        QCOMPARE(wasRead, read);
        QCOMPARE(service->requests().size(), 1u);
        // An answer dropped for a stale ticket is no failure and raises no warning.
        QVERIFY(widgets::takeRecordedMessageBoxes().empty());
        delete window;
    }

    // A newer ticket ends only the older one for the same window and place: second replaces first,
    // while other, for another place, and whole, taken without a place, stay current. Deleting the
    // window ends all that are left.
    void ticketsEndWithTheirWindowOrANewerOneForTheirPlace() {
        auto* window = new QObject;
        const RequestTicket whole = intf->ticketFor(*window);
        const RequestTicket first = intf->ticketFor(*window, "list");
        const RequestTicket other = intf->ticketFor(*window, "path");
        QVERIFY(whole.current() && first.current() && other.current());
        const RequestTicket second = intf->ticketFor(*window, "list");
        QVERIFY(!first.current());
        QVERIFY(second.current() && other.current() && whole.current());
        delete window;
        for (const RequestTicket* ticket : {&whole, &second, &other})
            QVERIFY(!ticket->current());
        // A window made later, wherever it lies, starts its places afresh.
        QObject next;
        QVERIFY(intf->ticketFor(next, "list").current());
    }
};

// Returns the number of failed tests. The caller must have created the QApplication, because these
// tests use widgets and the event loop.
int runHttpPostTests(int argc, char** argv) {
    HttpPostTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HttpPostTest.moc"
