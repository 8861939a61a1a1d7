/*
 * Checks how TWebImagesThread fetches a picture into a QLabel: which answers end up in the box,
 * how the picture is fitted, and that temporary files and loaders are gone afterwards. A test
 * routes an answer, calls Start with a box, and lets settle run the event loop until the loaders
 * have ended and their pictures have been delivered. Loaders are counted for the whole process, so
 * cleanup stops them before the service goes away.
 */
#include "FakeService.h"
#include "Gate.h"
#include "service/WebImagesThread.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

using namespace testsupport;

namespace {

// The two colours are 190 apart in red and 160 in blue, far beyond the tolerance of near, so JPEG
// losses cannot turn one into the other.
const QColor kCornerColour(220, 40, 40);
const QColor kRestColour(30, 60, 200);

// A picture whose top-left 100 x 100 square has one colour and the rest another.
QImage twoColourPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kRestColour);
    // qMin keeps the loop inside pictures smaller than the square: one of 60 x 40 comes out wholly
    // in the corner colour.
    for (int y = 0; y < qMin(100, size.height()); ++y)
        for (int x = 0; x < qMin(100, size.width()); ++x)
            image.setPixelColor(x, y, kCornerColour);
    return image;
}

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::string jpeg(QSize size = {120, 120}) {
    return encoded(twoColourPicture(size), "JPG");
}

// JPEG does not keep colours exactly, so each channel may be off by up to 23.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// Tests compare this with an empty list, so the temporary directory must hold no other .jpg files
// while they run.
QStringList temporaryPictures() {
    return QDir(GetTempDirectory()).entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden);
}

// Waits until every loader has ended and what it handed over has reached the picture box.
void settle() {
    // Keeps the event loop turning while it waits, for up to 30 seconds. The call after it
    // delivers what the last loader queued just before it ended.
    QTRY_COMPARE_WITH_TIMEOUT(TWebImagesThread::Running(), 0, 30000);
    QCoreApplication::processEvents();
}

// Put into a box beforehand so that an untouched box can be told from one that was written to.
QPixmap marker() {
    QPixmap pixmap(1, 1);
    pixmap.fill(Qt::green);
    return pixmap;
}

// The answer is built from the base address because the redirect needs the service's full address,
// which is known only once the service is running.
struct AnswerCase {
    const char* name;
    std::function<ScriptedAnswer(const std::string& baseUrl)> answer;
    bool shown;
};

const std::vector<AnswerCase>& answerCases() {
    // Built once and kept for the life of the process, so the data rows can refer to a case by its
    // index alone.
    static const std::vector<AnswerCase> cases = {
        {"JPEG", [](const std::string&) { return ScriptedAnswer::ok(jpeg(), "image/jpeg"); }, true},
        {"JPEG labelled as HTML", [](const std::string&) { return ScriptedAnswer::ok(jpeg(), "text/html"); },
         true},
        {"JPEG with zero padding after its end",
         [](const std::string&) { return ScriptedAnswer::ok(jpeg() + std::string(64, '\0'), "image/jpeg"); },
         true},
        {"JPEG with text after its end",
         [](const std::string&) { return ScriptedAnswer::ok(jpeg() + "trailer\r\n", "image/jpeg"); }, true},
        {"gzip-coded JPEG",
         [](const std::string&) {
             auto answer = ScriptedAnswer::ok(jpeg(), "image/jpeg");
             answer.coding = ContentCoding::Gzip;
             return answer;
         },
         true},
        {"redirect to the JPEG",
         [](const std::string& base) { return ScriptedAnswer::redirect(302, base + "/real.jpg"); }, true},
        {"PNG",
         [](const std::string&) {
             return ScriptedAnswer::ok(encoded(twoColourPicture({120, 120}), "PNG"), "image/png");
         },
         false},
        {"HTML page",
         [](const std::string&) { return ScriptedAnswer::ok("<html><body>no</body></html>", "text/html"); },
         false},
        {"cut-off JPEG",
         [](const std::string&) {
             auto answer = ScriptedAnswer::ok(jpeg(), "image/jpeg");
             // The count includes the head of the answer, so fewer than 400 bytes of the picture
             // arrive.
             answer.cutAfter = 400;
             return answer;
         },
         false},
        {"JPEG cut inside its picture data",
         [](const std::string&) {
             const std::string body = jpeg();
             auto answer = ScriptedAnswer::ok(body, "image/jpeg");
             // The answer's head goes first, so the cut falls that far before the end marker.
             answer.cutAfter = body.size();
             return answer;
         },
         false},
        {"404 carrying a JPEG", [](const std::string&) { return ScriptedAnswer::withStatus(404, jpeg()); },
         false},
        {"empty 200", [](const std::string&) { return ScriptedAnswer::ok("", "image/jpeg"); }, false},
        {"endless body",
         [](const std::string&) {
             auto answer = ScriptedAnswer::ok("", "image/jpeg");
             // The service never finishes this body, so the loader has to give up by itself within
             // the time settle allows.
             answer.endless = true;
             return answer;
         },
         false},
    };
    return cases;
}

} // namespace

class WebImagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeService> service;

private slots:
    void init() { service = std::make_unique<FakeService>(); }

    // Runs after each test function and each data row. The loaders are stopped first, while the
    // service they may still be fetching from exists.
    void cleanup() {
        TWebImagesThread::StopAll();
        service.reset();
    }

    void answersAndWhatTheBoxShows_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(answerCases().size()); ++i)
            QTest::newRow(answerCases()[i].name) << i;
    }

    void answersAndWhatTheBoxShows() {
        QFETCH(int, index);
        const AnswerCase& answerCase = answerCases()[index];
        service->route("/pic.jpg", answerCase.answer(service->baseUrl()));
        // Routed for each case, although only the redirect leads here.
        service->route("/real.jpg", ScriptedAnswer::ok(jpeg(), "image/jpeg"));
        QLabel box;
        box.resize(100, 100);
        box.setPixmap(marker());
        // A pixmap's cache key changes with its contents, so an equal key later means that the box
        // still holds the marker.
        const qint64 before = box.pixmap().cacheKey();

        TWebImagesThread::Start(&box, service->baseUrl() + "/pic.jpg");
        settle();

        if (answerCase.shown) {
            // The picture is 120 x 120 and the box does not stretch, so 100 x 100 shows that it
            // was cut to the box. The centre then lies inside the corner square.
            QCOMPARE(box.pixmap().deviceIndependentSize(), QSizeF(100, 100));
            QVERIFY(near(box.pixmap().toImage().pixelColor(box.pixmap().rect().center()), kCornerColour));
        } else {
            QCOMPARE(box.pixmap().cacheKey(), before);
        }
        QCOMPARE(temporaryPictures(), QStringList());
    }

    void addressesThatFetchNothing_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("refused port") << QStringLiteral("http://127.0.0.1:9/pic.jpg");
        QTest::newRow("not http") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("garbage") << QStringLiteral("::not an address::");
    }

    void addressesThatFetchNothing() {
        QFETCH(QString, address);
        QLabel box;
        box.resize(100, 100);
        TWebImagesThread::Start(&box, address.toStdString());
        settle();
        // No marker is needed here: a label that was never given a picture has a null pixmap.
        QVERIFY(box.pixmap().isNull());
        QCOMPARE(temporaryPictures(), QStringList());
    }

    // The label's scaledContents setting decides between the two ways. Without it, a 300 x 200
    // picture is cut to 100 x 100 and a 60 x 40 one is not enlarged; with it, 300 x 400 is scaled
    // to exactly 114 x 159 without keeping its proportions.
    void boxShowsCornerOrWholePicture_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("stretched");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("larger, unstretched: the top-left corner")
            << QSize(300, 200) << QSize(100, 100) << false << QSize(100, 100);
        QTest::newRow("smaller, unstretched: as it is")
            << QSize(60, 40) << QSize(100, 100) << false << QSize(60, 40);
        QTest::newRow("larger, stretched: scaled to the box")
            << QSize(300, 400) << QSize(114, 159) << true << QSize(114, 159);
    }

    void boxShowsCornerOrWholePicture() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(bool, stretched);
        QFETCH(QSize, shown);
        service->route("/pic.jpg", ScriptedAnswer::ok(jpeg(picture), "image/jpeg"));
        QLabel label;
        label.resize(box);
        label.setScaledContents(stretched);
        TWebImagesThread::Start(&label, service->baseUrl() + "/pic.jpg");
        settle();
        // On a scaled screen the picture comes at the screen's pixels, so the box does not enlarge it.
        const qreal scale = label.devicePixelRatioF();
        QCOMPARE(label.pixmap().devicePixelRatio(), scale);
        // At a scale of 2, the 114 x 159 box needs 228 x 318 pixels, while the size independent of
        // the device stays 114 x 159.
        QCOMPARE(label.pixmap().size(), (QSizeF(shown) * scale).toSize());
        QCOMPARE(label.pixmap().deviceIndependentSize(), QSizeF(shown));
    }

    // A page of many tiles: as many loaders fetch at once as may, each into a private file of its own, and
    // the rest follow as they end.
    void eachLoaderHasItsOwnPrivateFile() {
        // Shared with the handler, which stays in the service until cleanup and so outlives this
        // function.
        auto gate = std::make_shared<Gate>();
        service->route("/pic.jpg", [gate](const RecordedRequest&) {
            gate->pass();
            return ScriptedAnswer::ok(jpeg(), "image/jpeg");
        });
        // A failed check leaves no loader held, for the service to end.
        const auto release = qScopeGuard([&] { gate->open(); });
        constexpr int atOnce = TWebImagesThread::kMostFetchingAtOnce;
        std::vector<std::unique_ptr<QLabel>> boxes;
        // Ten more than may fetch at once, so that some have to wait for a place.
        for (int i = 0; i < atOnce + 10; ++i) {
            boxes.push_back(std::make_unique<QLabel>());
            boxes.back()->resize(100, 100);
            TWebImagesThread::Start(boxes.back().get(), service->baseUrl() + "/pic.jpg");
        }
        QVERIFY(service->waitForRequests(atOnce));
        // Waits a further 300 ms for one request too many; the limit holds if none arrives in that
        // time.
        QVERIFY2(!service->waitForRequests(atOnce + 1, std::chrono::milliseconds(300)),
                 "more loaders fetch at once than may");

        // The answers are still held at this point, so each file was created before its loader
        // received anything.
        const QStringList files = temporaryPictures();
        QCOMPARE(files.size(), atOnce);
        // A GUID in upper case within braces, followed by .jpg.
        const QRegularExpression registryForm(
            QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.jpg$"));
        for (const QString& file : files) {
            QVERIFY2(registryForm.match(file).hasMatch(), qPrintable(file));
            // The name is appended directly because GetTempDirectory ends in a slash. The mask
            // keeps Qt's user, group and other bits and drops the separate owner bits; only
            // reading and writing by the user may remain.
            QCOMPARE(QFileInfo(GetTempDirectory() + file).permissions() & 0x0777,
                     QFile::ReadUser | QFile::WriteUser);
        }

        gate->open();
        settle();
        for (const auto& box : boxes)
            QCOMPARE(box->pixmap().deviceIndependentSize(), QSizeF(100, 100));
        QCOMPARE(temporaryPictures(), QStringList());
    }

    void destroyedBoxIsNeverWritten() {
        auto gate = std::make_shared<Gate>();
        service->route("/pic.jpg", [gate](const RecordedRequest&) {
            gate->pass();
            return ScriptedAnswer::ok(jpeg(), "image/jpeg");
        });
        auto tile = std::make_unique<QWidget>();
        // Owned by the tile, so resetting the tile deletes the box too.
        auto* box = new QLabel(tile.get());
        box->resize(100, 100);
        QLabel survivor;
        survivor.resize(100, 100);
        TWebImagesThread::Start(box, service->baseUrl() + "/pic.jpg");
        TWebImagesThread::Start(&survivor, service->baseUrl() + "/pic.jpg");
        QVERIFY(service->waitForRequests(2));

        // The box goes while both answers are still held, so its loader finishes with nowhere to
        // deliver. The survivor shows that the other loader is not disturbed.
        tile.reset();
        gate->open();
        settle();
        QCOMPARE(survivor.pixmap().deviceIndependentSize(), QSizeF(100, 100));
        QCOMPARE(temporaryPictures(), QStringList());
    }

    void stopAllEndsLoadersThatWaitForEver() {
        ScriptedAnswer silent;
        silent.neverAnswer = true;
        service->route("/pic.jpg", silent);
        QLabel box;
        box.resize(100, 100);
        for (int i = 0; i < 3; ++i)
            TWebImagesThread::Start(&box, service->baseUrl() + "/pic.jpg");
        // Makes sure that all three are waiting on the network before they are stopped.
        QVERIFY(service->waitForRequests(3));

        TWebImagesThread::StopAll();
        // Checked without running the event loop first, so StopAll itself must not return before
        // the loaders have ended.
        QCOMPARE(TWebImagesThread::Running(), 0);
        // Gives a picture still queued for the box the chance to arrive, so that the check after
        // it means something.
        QCoreApplication::processEvents();
        QVERIFY(box.pixmap().isNull());
        QCOMPARE(temporaryPictures(), QStringList());
    }

    // Loaders are given their threads a moment after Start returns: stopping at once catches most of them
    // before they have one. They end all the same, and the loaders started afterwards work.
    void stopAllRightAfterStartEndsLoadersWithoutThreads() {
        ScriptedAnswer silent;
        silent.neverAnswer = true;
        service->route("/pic.jpg", silent);
        service->route("/real.jpg", ScriptedAnswer::ok(jpeg(), "image/jpeg"));
        std::vector<std::unique_ptr<QLabel>> boxes;
        for (int i = 0; i < 200; ++i) {
            boxes.push_back(std::make_unique<QLabel>());
            boxes.back()->resize(100, 100);
            TWebImagesThread::Start(boxes.back().get(), service->baseUrl() + "/pic.jpg");
        }
        TWebImagesThread::StopAll();
        QCOMPARE(TWebImagesThread::Running(), 0);
        QCoreApplication::processEvents();
        for (const auto& box : boxes)
            QVERIFY(box->pixmap().isNull());
        QCOMPARE(temporaryPictures(), QStringList());

        // Shows that StopAll ends only the loaders present when it is called and does not block
        // later ones.
        QLabel later;
        later.resize(100, 100);
        TWebImagesThread::Start(&later, service->baseUrl() + "/real.jpg");
        settle();
        QCOMPARE(later.pixmap().deviceIndependentSize(), QSizeF(100, 100));
    }

    void temporaryDirectoryIsTrimmedAndEndsInSlash_data() {
        QTest::addColumn<QByteArray>("reported");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around") << QByteArray(" \t/var/pics  ") << QStringLiteral("/var/pics/");
        QTest::newRow("slash already") << QByteArray("/var/pics/") << QStringLiteral("/var/pics/");
        // Nothing is left after trimming, so the directory falls back to /tmp/.
        QTest::newRow("only blanks") << QByteArray(" \t ") << QStringLiteral("/tmp/");
    }

    void temporaryDirectoryIsTrimmedAndEndsInSlash() {
        QFETCH(QByteArray, reported);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", reported);
        const QString directory = GetTempDirectory();
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the altered value for the rest of the process.
        qputenv("TMPDIR", saved);
        QCOMPARE(directory, expected);
    }
};

QTEST_MAIN(WebImagesTest)
#include "WebImagesTest.moc"
