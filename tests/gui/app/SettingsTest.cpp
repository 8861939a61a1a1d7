#include "app/QvlApplication.h"
#include "app/SettingProtection.h"
#include "app/SettingsFile.h"
#include "platform/ProfileFile.h"
#include "service/MessageBox.h"

#include <QFile>
#include <QTest>

class SettingsTest : public QObject {
    Q_OBJECT

    static std::string stored(const char* key) {
        return profile::readValue(QFile::encodeName(settings::fileName()).toStdString(), "qvl_v1", key)
            .value_or("<missing>");
    }

private slots:
    void init() { QFile::remove(settings::fileName()); }

    void passwordIsStoredOnlyInProtectedForm() {
        settings::write("cPasswd", "secret 密");
        const std::string raw = stored("cPasswd");
        QVERIFY(raw.starts_with("qvlp1:"));
        QVERIFY(raw.find("secret") == std::string::npos);
        QCOMPARE(settings::read("cPasswd", ""), std::string("secret 密"));
        settings::write("cUser", "bob");
        QCOMPARE(stored("cUser"), std::string("bob"));
    }

    void storedPasswordForms_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("plain value of an earlier version") << QByteArray("old pw") << QByteArray("old pw");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("not base64") << QByteArray("qvlp1:@@@") << QByteArray("");
        QTest::newRow("sealed by another key")
            << QByteArray("qvlp1:") + QByteArray(60, 'A').toBase64() << QByteArray("");
    }

    void storedPasswordForms() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, read);
        profile::writeValue(QFile::encodeName(settings::fileName()).toStdString(), "qvl_v1", "cPasswd",
                            stored.toStdString());
        QCOMPARE(settings::read("cPasswd", "default"), read.toStdString());
        QCOMPARE(UnprotectSettingText(ProtectSettingText(read.toStdString())), read.toStdString());
    }

    void defaultErrorHandlerText_data() {
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closing point added") << QStringLiteral("Unable to write to /x/qvlProjects.ini")
                                             << QStringLiteral("Unable to write to /x/qvlProjects.ini.");
        QTest::newRow("ends with a point") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("ends with a blank") << QStringLiteral("Done ") << QStringLiteral("Done ");
        QTest::newRow("ends with a slash") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("ends with Chinese") << QStringLiteral("写入失败") << QStringLiteral("写入失败.");
    }

    void defaultErrorHandlerText() {
        QFETCH(QString, raised);
        QFETCH(QString, shown);
        messagebox::takeRecorded();
        QvlApplication::ShowException(std::runtime_error(raised.toStdString()));
        const auto boxes = messagebox::takeRecorded();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].text, shown);
        QCOMPARE(boxes[0].caption, QStringLiteral("Quorvel云客户端"));
        QVERIFY(boxes[0].icon == messagebox::Icon::Error);
    }
};

int runSettingsTests(int argc, char** argv) {
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsTest.moc"
