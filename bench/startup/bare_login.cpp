// The fair peer of the client's login window: the same window built the plainest way with Qt Widgets alone,
// with its controls, texts, fonts and background picture at their places, and no service layer, settings or
// styling behind it. What the client holds beyond this at its login window is its own cost.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

namespace {

QFont cjkFont(int pixelSize, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

template <class Widget> Widget* at(Widget* widget, QRect geometry) {
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Quorvel云客户端"));
    window.setFont(cjkFont(12));
    window.setFixedSize(641, 481);
    at(new QLabel(&window), {2, 2, 640, 480})->setPixmap(QPixmap(QStringLiteral(QVL_LOGIN_BACKGROUND)));
    const struct {
        QRect geometry;
        const char16_t* text;
    } labels[] = {{{342, 161, 54, 12}, u"我的Quorvel"}, {{414, 161, 48, 12}, u"用户注册"},
                  {{484, 161, 48, 12}, u"忘记口令"},    {{548, 161, 78, 12}, u"关注Quorvel微博"},
                  {{344, 254, 60, 12}, u"界面风格："},  {{338, 285, 66, 12}, u"用户/卡号："},
                  {{368, 316, 36, 12}, u"密码："},      {{432, 344, 48, 12}, u"记住密码"}};
    // The first four are links, sized to their texts.
    for (const auto& label : labels) {
        QLabel* text = at(new QLabel(QString::fromUtf16(label.text), &window), label.geometry);
        if (&label - labels < 4) text->adjustSize();
    }
    auto* style = at(new QComboBox(&window), {409, 249, 180, 24});
    style->addItem(QStringLiteral("彩版 (丰富多彩)"));
    style->setFont(cjkFont(12, true));
    for (QRect geometry : {QRect(409, 279, 180, 24), QRect(409, 310, 180, 24)})
        at(new QLineEdit(&window), geometry)->setFont(cjkFont(16, true));
    at(new QCheckBox(&window), {408, 343, 15, 16});
    const struct {
        QRect geometry;
        const char16_t* text;
    } buttons[] = {{{366, 365, 100, 30}, u"登录"},
                   {{487, 365, 101, 30}, u"取消"},
                   {{487, 411, 100, 30}, u"免费试听"},
                   {{589, 11, 22, 18}, u"最小化"},
                   {{613, 11, 22, 18}, u"关闭"}};
    for (const auto& button : buttons)
        at(new QToolButton(&window), button.geometry)->setText(QString::fromUtf16(button.text));
    window.show();
    return app.exec();
}
