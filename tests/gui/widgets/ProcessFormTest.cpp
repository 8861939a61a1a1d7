#include "GuiTestKit.h"
#include "widgets/cProcessUnit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTest>

class ProcessFormTest : public QObject {
    Q_OBJECT

private slots:
    void laysOutTheWindow() {
        ShowProcess(9, {});
        TcProcessForm* form = cProcessForm();
        QVERIFY(form);
        QCOMPARE(form->size(), QSize(378, 64));
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(guitest::named<QLabel>(form, "Label1")->pos(), QPoint(61, 22));
        QCOMPARE(guitest::named<QLabel>(form, "Label2")->pos(), QPoint(61, 21));
        QCOMPARE(guitest::named<QLabel>(form, "Image2")->geometry(), QRect(2, 5, 50, 50));
    }

    void showsUpdatesAndHides() {
        ShowProcess(2, QStringLiteral("第一"));
        TcProcessForm* form = cProcessForm();
        QVERIFY(form->isVisible());
        QVERIFY(QGuiApplication::overrideCursor());
        ShowProcess(2, QStringLiteral("第二"));
        QCOMPARE(guitest::named<QLabel>(form, "Label1")->text(), QStringLiteral("第二"));
        QCOMPARE(guitest::named<QLabel>(form, "Label2")->text(), QStringLiteral("第二"));
        ShowProcess(1, QStringLiteral("ignored"));
        QVERIFY(!form->isVisible());
        QCOMPARE(guitest::named<QLabel>(form, "Label1")->text(), QStringLiteral("第二"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void aClickHidesTheWindowButKeepsTheCursor() {
        ShowProcess(2, QStringLiteral("正在载入，请稍后..."));
        TcProcessForm* form = cProcessForm();
        QTest::mouseClick(guitest::named<QLabel>(form, "Label1"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(form->busyCursorShown());
        ShowProcess(1, {});
        QVERIFY(!form->busyCursorShown());
    }

    void longTextStaysOnOneLine() {
        ShowProcess(2, QString(60, QChar(0x6587)));
        TcProcessForm* form = cProcessForm();
        QVERIFY(guitest::named<QLabel>(form, "Label1")->width() > form->width());
        QCOMPARE(guitest::named<QLabel>(form, "Label1")->height(),
                 guitest::named<QLabel>(form, "Label1")->sizeHint().height());
        ShowProcess(1, {});
    }
};

QTEST_MAIN(ProcessFormTest)

#include "ProcessFormTest.moc"
