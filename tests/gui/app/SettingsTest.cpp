/*
 * Checks how settings reach the disk and how a raised error is shown to the learner. The password
 * tests write through the settings layer and read the raw entry back from the profile file, so
 * they see both the stored form and the round trip. They share one settings file, removed before
 * each test function or data row, and one key file, which stays in place between tests unless a
 * test damages or removes it. The error text test hands an exception to the application's handler
 * and reads the recorded message box.
 */
#include "app/QvlApplication.h"
#include "app/SettingProtection.h"
#include "app/SettingsFile.h"
#include "platform/ProfileFile.h"
#include "platform/SecretProtection.h"
#include "widgets/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <set>

class SettingsTest : public QObject {
    Q_OBJECT

    static QString keyFile() {
        // Looks the variable up at each call, so the path follows a test that redirects the data
        // folder.
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/qvlClient/secret.key");
    }

    // Goes past settings::read to show the text as it lies in the file; the marker tells an absent
    // entry from an empty one.
    static std::string stored(const char* key) {
        return profile::readValue(QFile::encodeName(settings::fileName()).toStdString(), "qvl_v1", key)
            .value_or("<missing>");
    }

private slots:
    void init() { QFile::remove(settings::fileName()); }

    void passwordIsStoredOnlyInProtectedForm() {
        settings::write("cPasswd", "secret 密");
        const std::string raw = stored("cPasswd");
        QVERIFY(raw.starts_with("qvlp2:"));
        QVERIFY(raw.find("secret") == std::string::npos);
        QCOMPARE(settings::read("cPasswd", ""), std::string("secret 密"));
        settings::write("cUser", "bob");
        QCOMPARE(stored("cUser"), std::string("bob"));
    }

    // The stored text tells nothing finer of the password's length than the padding's band.
    void passwordLengthDoesNotShow() {
        std::set<std::size_t> sizes;
        for (const std::size_t length : {1, 8, 27, 63})
            sizes.insert(ProtectSettingText(std::string(length, 'p')).size());
        // A single distinct size means the four lengths are padded alike. 64 and 200 are left out
        // of this check and need only survive the round trip.
        QCOMPARE(sizes.size(), 1u);
        for (const std::size_t length : {1, 8, 27, 63, 64, 200}) {
            const std::string password(length, 'p');
            QCOMPARE(UnprotectSettingText(ProtectSettingText(password)), password);
        }
    }

    void storedPasswordForms_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("plain value of an earlier version") << QByteArray("old pw") << QByteArray("old pw");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("not base64") << QByteArray("qvlp1:@@@") << QByteArray("");
        QTest::newRow("sealed unpadded by the earlier version")
            << QByteArray("qvlp1:") + QByteArray::fromStdString(platform::protectSecret("old pw")).toBase64()
            << QByteArray("old pw");
        // Sealed with the right key but never padded: under this prefix the text must read as
        // empty, not be returned as it is.
        QTest::newRow("padding missing")
            << QByteArray("qvlp2:") + QByteArray::fromStdString(platform::protectSecret("no pad")).toBase64()
            << QByteArray("");
        QTest::newRow("sealed by another key")
            << QByteArray("qvlp1:") + QByteArray(60, 'A').toBase64() << QByteArray("");
        QTest::newRow("padded, sealed by another key")
            << QByteArray("qvlp2:") + QByteArray(60, 'A').toBase64() << QByteArray("");
    }

    void storedPasswordForms() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, read);
        profile::writeValue(QFile::encodeName(settings::fileName()).toStdString(), "qvl_v1", "cPasswd",
                            stored.toStdString());
        // An entry that exists but cannot be unsealed reads as empty; getting "default" here would
        // mean it was taken for absent.
        QCOMPARE(settings::read("cPasswd", "default"), read.toStdString());
        QCOMPARE(UnprotectSettingText(ProtectSettingText(read.toStdString())), read.toStdString());
    }

    // A key file that holds no key is replaced by a fresh key: the password sealed with the old one reads as
    // empty, and the next one is stored again.
    void damagedKeyFileIsReplaced_data() {
        QTest::addColumn<QByteArray>("damaged");
        // The lengths 31 and 33 lie one byte either side of the 32 that a key file holds, so a
        // check for a minimum length alone would miss the last row.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray(31, 'k');
        QTest::newRow("too long") << QByteArray(33, 'k');
    }

    void damagedKeyFileIsReplaced() {
        QFETCH(QByteArray, damaged);
        // Makes sure that a key file exists and that a password sealed with its key is stored
        // before the file is overwritten.
        settings::write("cPasswd", "old pw");
        QFile key(keyFile());
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(damaged);
        key.close();

        QCOMPARE(settings::read("cPasswd", "default"), std::string());
        settings::write("cPasswd", "new pw");
        QCOMPARE(settings::read("cPasswd", "default"), std::string("new pw"));
        QCOMPARE(QFileInfo(keyFile()).size(), 32);
    }

    void keyFileIsForItsOwnerOnly() {
        QFile::remove(keyFile());
        // With an empty mask, the mode 0600 can come only from the code that creates the file, not
        // from the environment the test runs in.
        const mode_t mask = ::umask(0);
        const auto restoreMask = qScopeGuard([mask] { ::umask(mask); });
        settings::write("cPasswd", "pw");
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(keyFile()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
    }

    // The learner reads the same "Unable to write to <file>" as for a refused settings write.
    void keyThatCannotBeWrittenIsARefusedWrite() {
        QTemporaryDir data;
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        // Declared after the temporary folder and so run before it is deleted; it also runs when a
        // failed check returns early.
        const auto restoreData = qScopeGuard([&] { qputenv("XDG_DATA_HOME", savedData); });
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        // A file where the key's folder belongs.
        QFile blocker(data.filePath(QStringLiteral("qvlClient")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Raises no error although no key can be made here, so storing an empty password must not
        // depend on a key.
        settings::write("cPasswd", "");

        try {
            settings::write("cPasswd", "pw");
            QFAIL("no error raised");
        } catch (const profile::WriteError& error) {
            // keyFile() still points into the temporary folder here, because the guard has not run
            // yet.
            QCOMPARE(QString::fromLocal8Bit(error.what()), QStringLiteral("Unable to write to ") + keyFile());
        }
        // The refused write leaves the earlier empty entry in place, neither removed nor replaced
        // by the plain password.
        QCOMPARE(stored("cPasswd"), std::string());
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
        // Empties the record, so that the count below covers this one call.
        widgets::takeRecordedMessageBoxes();
        QvlApplication::ShowException(std::runtime_error(raised.toStdString()));
        const auto boxes = widgets::takeRecordedMessageBoxes();
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].text, shown);
        QCOMPARE(boxes[0].caption, QStringLiteral("Quorvel云客户端"));
        QVERIFY(boxes[0].icon == widgets::MessageIcon::Error);
    }
};

int runSettingsTests(int argc, char** argv) {
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsTest.moc"
