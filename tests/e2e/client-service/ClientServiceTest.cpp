// The client's request channel against the real demo service: every endpoint, and every answer field the
// windows read, in the form they read it.
#include "Packets.h"
#include "ServiceProcess.h"
#include "app/WindowRequestFeedback.h"
#include "core/GbkText.h"
#include "service/Config.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QTest>

using testsupport::gbkOf;

class ClientServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceProcess> service;
    WindowRequestFeedback requestFeedback;
    // Declared after the service, so it is destroyed first and the client object never outlives
    // the process it talks to.
    std::unique_ptr<TcIntf> intf;

    // Names and values pair up by position, so both lists need the same length and order. The
    // caller owns the returned dataset.
    std::unique_ptr<AnswerDataset> post(const char* endpoint, std::vector<std::string> names,
                                        std::vector<std::string> values) {
        return intf->HttpPost(config::endpoint(endpoint), names, values, QStringLiteral("NO"));
    }

    // Reads from the dataset's current row. Text arrives as GBK bytes, which is why Chinese
    // expectations are wrapped in gbkOf.
    std::string field(AnswerDataset& answer, const char* name) { return answer.FieldByName(name).AsString(); }

    // Turns every status other than "0" into an empty key, so callers can test for a refusal with
    // empty().
    std::string signIn(const std::string& user, const std::string& password) {
        auto answer = post("login", {"version", "user", "passwd"}, {"1.0.0.2", user, password});
        if (field(*answer, "status") != "0") return {};
        return field(*answer, "k");
    }

private slots:
    void initTestCase() {
        widgets::recordMessageBoxes();
        service = std::make_unique<ServiceProcess>(std::vector<std::string>{"--min-version", "1.0.0.2"});
        QVERIFY(!service->address().empty());
        qputenv("QVL_API_BASE", QByteArray::fromStdString(service->address()));
        intf = std::make_unique<TcIntf>(requestFeedback);
    }

    void cleanup() { QVERIFY(widgets::takeRecordedMessageBoxes().empty()); }

    // Supplies the rows for loginAnswers, which runs once per row. The column names must match the
    // QFETCH names there.
    void loginAnswers_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::newRow("signed in") << "1.0.0.2"
                                   << "demo1"
                                   << "demo1pw"
                                   << "0";
        QTest::newRow("wrong password") << "1.0.0.2"
                                        << "demo1"
                                        << "nope"
                                        << "1";
        QTest::newRow("unknown user") << "1.0.0.2"
                                      << "nobody"
                                      << "x"
                                      << "-1";
        // A disabled account gets the same -1 as an unknown one, even with its password right.
        QTest::newRow("disabled") << "1.0.0.2"
                                  << "demo4"
                                  << "demo4pw"
                                  << "-1";
        QTest::newRow("too old") << "1.0.0.1"
                                 << "demo1"
                                 << "demo1pw"
                                 << "2";
    }

    void loginAnswers() {
        QFETCH(QString, version);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, status);
        auto answer = post("login", {"version", "user", "passwd"},
                           {version.toStdString(), user.toStdString(), password.toStdString()});
        // Refusals too arrive as a packet of one row, so the status can be read without checking
        // for an empty answer.
        QCOMPARE(answer->RecordCount(), 1);
        QCOMPARE(QString::fromStdString(field(*answer, "status")), status);
        if (status == "0") {
            QCOMPARE(field(*answer, "name"), gbkOf("张小明"));
            QVERIFY(!field(*answer, "k").empty());
        }
        // For status 2 the same two fields change meaning: name carries the required version
        // instead of the learner's name, and k is not a session key.
        if (status == "2") {
            QCOMPARE(field(*answer, "name"), std::string("1.0.0.2"));
            QVERIFY(!field(*answer, "k").empty());
        }
    }

    void browsesRoomsCoursesAndItems() {
        std::string key = signIn("demo1", "demo1pw");
        QVERIFY(!key.empty());

        auto rooms = post("room", {"k"}, {key});
        QCOMPARE(rooms->RecordCount(), 2);
        QCOMPARE(field(*rooms, "rname"), gbkOf("初中数学同步课堂"));
        for (const char* name : {"rid", "face", "summary", "enddate", "status"})
            QVERIFY(!field(*rooms, name).empty());
        // Nothing has moved the cursor yet, so this is the id of the first room, the one whose
        // name was just checked.
        std::string roomId = field(*rooms, "rid");

        auto courses = post("catalog", {"k", "rid"}, {key, roomId});
        QCOMPARE(courses->RecordCount(), 12);
        QCOMPARE(courses->FieldByName("id").AsInteger(), 101);
        QCOMPARE(field(*courses, "name"), gbkOf("有理数"));
        QVERIFY(!field(*courses, "num").empty());
        QVERIFY(field(*courses, "image").rfind("http://127.0.0.1:", 0) == 0);

        auto items = post("course", {"k", "sid"}, {key, "101"});
        QCOMPARE(items->RecordCount(), 12);
        // The first row is a header with id "0", so Next() is needed before purl yields a play
        // key.
        QCOMPARE(field(*items, "id"), std::string("0"));
        items->Next();
        std::string playKey = field(*items, "purl");
        QVERIFY(!field(*items, "name").empty());

        auto detail = post("detail", {"k", "purl"}, {key, playKey});
        QCOMPARE(detail->RecordCount(), 1);
        QVERIFY(field(*detail, "purl").find("/media/lessons/") != std::string::npos);

        auto hits = post("search", {"k", "rid", "keyword"}, {key, roomId, gbkOf("  数学 ")});
        QCOMPARE(hits->RecordCount(), 13);
        // These fields are read without checking their values, since a header row among the hits
        // has an empty purl.
        for (const char* name : {"id", "purl", "name"})
            field(*hits, name);
    }

    void freeTrialNeedsNoKey() {
        auto lessons = post("free", {"k"}, {""});
        QCOMPARE(lessons->RecordCount(), 8);
        // Header rows (id "0") carry no address and are skipped; the lessons proper must have an
        // absolute one, as no detail request follows.
        for (lessons->First(); !lessons->Eof(); lessons->Next())
            if (field(*lessons, "id") != "0") QVERIFY(field(*lessons, "purl").rfind("http://", 0) == 0);
    }

    void readsAndChangesTheProfile() {
        std::string key = signIn("demo2", "demo2pw");
        auto basic = post("basic", {"k", "id"}, {key, ""});
        QCOMPARE(basic->RecordCount(), 1);
        QCOMPARE(field(*basic, "name"), gbkOf("李华"));
        QVERIFY(basic->FieldByName("sex").AsInteger() == 0 || basic->FieldByName("sex").AsInteger() == 1);
        QVERIFY(basic->FieldByName("birthday").AsDate().year > 1900);
        for (const char* name : {"image", "email", "address"})
            field(*basic, name);

        // Everything but the old password is acceptable, so the refusal can come only from that.
        // The next update still gives demo2pw, which also shows that the refused one left the
        // password alone.
        auto refused =
            post("update", {"k", "oldpass", "newpass", "name", "sex", "birthday", "email", "address"},
                 {key, "wrong", "new", gbkOf("李华"), "1", "2001-02-03", "a@b.cn", gbkOf("北京")});
        QVERIFY(field(*refused, "status") != "1");
        QVERIFY(!field(*refused, "msg").empty());

        auto changed =
            post("update", {"k", "oldpass", "newpass", "name", "sex", "birthday", "email", "address"},
                 {key, "demo2pw", "demo2new", gbkOf("李华"), "1", "2001-02-03", "a@b.cn", gbkOf("北京")});
        QCOMPARE(field(*changed, "status"), std::string("1"));
        QVERIFY(!field(*changed, "k").empty());
        // Signing in both ways proves that the password was replaced, not merely that the update
        // reported success.
        QVERIFY(!signIn("demo2", "demo2new").empty());
        QVERIFY(signIn("demo2", "demo2pw").empty());
    }
};

QTEST_MAIN(ClientServiceTest)
#include "ClientServiceTest.moc"
