/*
 * Starts the player as a process of its own and checks that lessons reach it in three ways: on its
 * command line, as copy data sent to the window with its title, and through a second start. What
 * the player took is read back from a report file, one line per lesson holding the title, a tab
 * and the address. One player serves the whole test, so the steps build on each other and the
 * expected line index rises from 0 to 3.
 */
#include "platform/WindowChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString playerTitle = QStringLiteral("Quorvel课件播放器");

// Runs the real player on the offscreen platform, with the report hook pointed at a file of its own.
class PlayerHandOff : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.insert(QStringLiteral("QVL_PLAYER_REPORT"), reportPath());
    }

    void TearDown() override {
        // The player does not end by itself. Waiting after the kill lets the process go before the
        // temporary folder is removed with the fixture.
        player_.kill();
        player_.waitForFinished();
    }

    QString reportPath() const { return folder_.filePath(QStringLiteral("report.txt")); }

    QStringList reportLines() const {
        QFile report(reportPath());
        // A report that does not exist yet counts as no lines, so polling may begin before the
        // player has written anything.
        if (!report.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(report.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    void startPlayer(const QString& playText) {
        player_.setProcessEnvironment(environment_);
        player_.start(QStringLiteral(QVL_PLAYER_PATH), {playText});
        ASSERT_TRUE(player_.waitForStarted());
    }

    // The player reports a lesson only once it holds the channel, so the first line also means it is
    // listening.
    void waitForReportLines(qsizetype count) const {
        const QDeadlineTimer bound(30000);
        // Running out of time or losing the player ends the wait without failing the test, so the
        // caller has to check the lines itself.
        while (reportLines().size() < count && !bound.hasExpired() && player_.state() == QProcess::Running)
            QThread::msleep(20);
    }

    QTemporaryDir folder_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QProcess player_;
};

TEST_F(PlayerHandOff, TakesLessonsFromItsCommandLineTheChannelAndASecondStart) {
    startPlayer(QStringLiteral("http://127.0.0.1:9/lessons/1.mp3|第一课"));
    waitForReportLines(1);
    ASSERT_EQ(reportLines(), QStringList{QStringLiteral("第一课\thttp://127.0.0.1:9/lessons/1.mp3")});
    ASSERT_TRUE(platform::windowExists(playerTitle.toStdString()));

    // "第二|课" in GBK with the terminating zero: the title keeps its own "|".
    const QByteArray second =
        QByteArray("http://127.0.0.1:9/lessons/2.mp4|") + "\xb5\xda\xb6\xfe|\xbf\xce" + '\0';
    // No wait follows the send: the report line must already be there when the send returns.
    EXPECT_EQ(platform::sendCopyData(playerTitle.toStdString(), {0, second.toStdString()}),
              platform::SendResult::Delivered);
    EXPECT_EQ(reportLines().value(1), QStringLiteral("第二|课\thttp://127.0.0.1:9/lessons/2.mp4"));

    // The path has 19 characters. The explicit length of 20 keeps the terminating zero in the
    // message. Without a "|" the title is empty, so the report line begins with the tab.
    EXPECT_EQ(platform::sendCopyData(playerTitle.toStdString(),
                                     {0, QByteArray("/no/such/lesson.wav\0", 20).toStdString()}),
              platform::SendResult::Delivered);
    EXPECT_EQ(reportLines().value(2), QStringLiteral("\t/no/such/lesson.wav"));

    QProcess secondStart;
    secondStart.setProcessEnvironment(environment_);
    secondStart.start(QStringLiteral(QVL_PLAYER_PATH),
                      {QStringLiteral("http://127.0.0.1:9/lessons/3.mp3|第三课")});
    ASSERT_TRUE(secondStart.waitForFinished());
    EXPECT_EQ(secondStart.exitCode(), 0);
    EXPECT_EQ(reportLines().value(3), QStringLiteral("第三课\thttp://127.0.0.1:9/lessons/3.mp3"));

    EXPECT_EQ(player_.state(), QProcess::Running);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
