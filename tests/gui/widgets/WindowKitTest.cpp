#include "widgets/Backdrop.h"
#include "widgets/ControlPlacing.h"
#include "widgets/EditBoxes.h"
#include "widgets/LinkLabel.h"
#include "widgets/WindowMoving.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

// Notes the presses that reach it, so a test sees which presses the window-dragging filter let through.
class PressRecorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<Qt::MouseButton> pressed;

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed.push_back(event->button()); }
};

} // namespace

class WindowKitTest : public QObject {
    Q_OBJECT

private slots:
    // Links and flat buttons are reached by Tab, not by a click, and Enter or Space acts as a click on them.
    void enterAndSpaceClickLinksAndFlatButtons() {
        QWidget window;
        auto* link = new LinkLabel(QStringLiteral("用户注册"), window.font(), &window);
        QToolButton* button = widgets::flatButton(&window, "button", {0, 20, 30, 20}, QStringLiteral("关闭"));
        QSignalSpy linkClicks(link, &LinkLabel::clicked);
        QSignalSpy buttonClicks(button, &QToolButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (QWidget* control : std::initializer_list<QWidget*>{link, button})
            QCOMPARE(control->focusPolicy(), Qt::TabFocus);
        QCOMPARE(button->accessibleName(), QStringLiteral("关闭"));
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            link->setFocus();
            QTest::keyClick(link, key);
            button->setFocus();
            QTest::keyClick(button, key);
        }
        QCOMPARE(linkClicks.size(), 3);
        QCOMPARE(buttonClicks.size(), 3);
        QTest::keyClick(link, Qt::Key_A);
        QCOMPARE(linkClicks.size(), 3);
    }

    void passwordBoxShowsStars() {
        QLineEdit box;
        widgets::hideAsPassword(&box);
        box.setText(QStringLiteral("pw 1"));
        QCOMPARE(box.echoMode(), QLineEdit::Password);
        QCOMPARE(box.displayText(), QStringLiteral("****"));
        QCOMPARE(box.text(), QStringLiteral("pw 1"));
    }

    void enteringAnEditBoxLeavesItsTextAsItWas_data() {
        QTest::addColumn<bool>("selectedBefore");
        QTest::newRow("nothing selected") << false;
        QTest::newRow("a part selected") << true;
    }

    void enteringAnEditBoxLeavesItsTextAsItWas() {
        QFETCH(bool, selectedBefore);
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* box = new widgets::PlainLineEdit(QStringLiteral("张三 li"), &window);
        if (selectedBefore) box->setSelection(0, 2);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), selectedBefore ? QStringLiteral("张三") : QString());
    }

    void windowGoesToTheMiddleOfTheScreen() {
        QWidget window;
        window.setFixedSize(301, 201);
        widgets::centreOnScreen(window);
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        // The centre of a 301 by 201 window is (150, 100). On a free area of 1920 by 1080 at the
        // origin, with its centre at (959, 539), the window must stand at (809, 439).
        QCOMPARE(window.pos() + window.rect().center(), free.center());
    }

    // The left press moves the window and goes no further; other presses, and presses the widget keeps for
    // itself, reach it as before.
    void pressOnTheBackgroundDragsTheWindow_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("onOwnPart");
        QTest::addColumn<bool>("reachesBackground");
        QTest::newRow("left") << Qt::LeftButton << false << false;
        QTest::newRow("right") << Qt::RightButton << false << true;
        QTest::newRow("left on a part of its own") << Qt::LeftButton << true << true;
    }

    void pressOnTheBackgroundDragsTheWindow() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, onOwnPart);
        QFETCH(bool, reachesBackground);
        PressRecorder background;
        background.resize(200, 100);
        // The widget keeps its right half for itself, so a press at (150, 50) must arrive while a
        // left press at (50, 50) is taken by the filter.
        widgets::dragWindowByPress(&background, [](QPoint at) { return at.x() >= 100; });
        background.show();
        QVERIFY(QTest::qWaitForWindowExposed(&background));
        QTest::mousePress(&background, button, {}, onOwnPart ? QPoint(150, 50) : QPoint(50, 50));
        QCOMPARE(background.pressed.size(), std::size_t(reachesBackground ? 1 : 0));
    }

    // A press on a child that does not take it reaches the background and drags there too.
    // Every pixel of the picture comes out as it went in, at the top left; the rest is the window's.
    void backdropShowsItsPictureAtItsOwnSize() {
        QImage picture(7, 5, QImage::Format_RGB32);
        // Neighbouring pixels differ in colour, so a shifted or scaled picture cannot match. The
        // largest values, 223, 246 and 206, stay within a byte.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 37 + 1, y * 61 + 2, (x ^ y) * 29 + 3));
        QWidget window;
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(QColor(Qt::green)));
        window.resize(20, 20);
        auto* backdrop = new Backdrop(picture, &window);
        backdrop->setGeometry(2, 3, 10, 10);

        const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(2, 3, 7, 5), picture);
        // These are the first pixels right of and below the picture, still inside the 10 by 10
        // backdrop, so stretching or tiling would cover the green.
        QCOMPARE(shown.pixel(2 + 7, 3), qRgb(0, 255, 0));
        QCOMPARE(shown.pixel(2, 3 + 5), qRgb(0, 255, 0));
    }

    void pressThroughAChildDragsTheWindow() {
        PressRecorder background;
        background.resize(200, 100);
        auto* picture = new QLabel(&background);
        picture->setGeometry(0, 0, 200, 100);
        widgets::dragWindowByPress(&background);
        background.show();
        QVERIFY(QTest::qWaitForWindowExposed(&background));
        // A QLabel ignores presses, so Qt hands them to its parent. The right press below proves
        // that route works, which gives the empty list after the left press its meaning.
        QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(background.pressed.empty());
        QTest::mousePress(picture, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(background.pressed.size(), std::size_t(1));
    }
};

QTEST_MAIN(WindowKitTest)
#include "WindowKitTest.moc"
