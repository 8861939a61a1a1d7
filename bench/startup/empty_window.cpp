// The peer of the client's start: an empty Qt Widgets window of the login window's size and title.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvel云客户端"));
    window.resize(641, 481);
    window.show();
    return app.exec();
}
