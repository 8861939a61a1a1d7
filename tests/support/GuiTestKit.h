#pragma once

// Pieces shared by the window tests of the account and application areas.

#include "platform/Desktop.h"

#include <QApplication>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <type_traits>
#include <vector>

namespace guitest {

template <class Window> const QObject* asObject(const Window& window) {
    if constexpr (std::is_base_of_v<QObject, Window>)
        return &window;
    else
        return &*window;
}

// The control below `window` that carries `name`, the name the layout tables give it, or nullptr. Windows
// keep their controls to themselves; a test finds them by those names, as a reader of the tables would.
template <class Control, class Window> Control* maybeNamed(const Window& window, const char* name) {
    const QObject* parent = asObject(window);
    return parent ? parent->findChild<Control*>(QLatin1String(name)) : nullptr;
}

// The same, for a control that is there: a missing one ends the test run with its name.
template <class Control, class Window> Control* named(const Window& window, const char* name) {
    Control* found = maybeNamed<Control>(window, name);
    if (!found)
        qFatal("no %s named %s below %s", Control::staticMetaObject.className(), name,
               asObject(window) ? qPrintable(asObject(window)->objectName()) : "nothing");
    return found;
}

// Runs `action` from inside the modal loop of the first window of type Window that becomes the active modal
// window. The returned watcher can be deleted to give up waiting.
template <class Window> QPointer<QTimer> whenModal(std::function<void(Window&)> action) {
    auto* watcher = new QTimer(qApp);
    watcher->setInterval(5);
    QObject::connect(watcher, &QTimer::timeout, [watcher, action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window) return;
        watcher->stop();
        watcher->deleteLater();
        action(*window);
    });
    watcher->start();
    return watcher;
}

// Records the addresses handed to the desktop instead of opening a browser, and the programs started.
class RecordingDesktop : public platform::Desktop {
public:
    void openWebAddress(const std::string& address) override {
        opened.push_back(QString::fromStdString(address));
    }
    bool startProgram(const std::filesystem::path& path, const std::vector<std::string>& arguments) override {
        Start start{QString::fromStdString(path.string()), {}};
        for (const std::string& argument : arguments)
            start.arguments << QString::fromStdString(argument);
        started.push_back(start);
        return true;
    }
    struct Start {
        QString program;
        QStringList arguments;
    };
    std::vector<QString> opened;
    std::vector<Start> started;
};

// The rows of a layout table: each control by its name, with its place. A label takes the width of its text,
// so its place is given as a point (an empty rectangle there) and only its position is checked.
inline void addPlaceRows(std::initializer_list<std::pair<const char*, QRect>> places) {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    for (const auto& [name, place] : places)
        QTest::newRow(name) << QString::fromLatin1(name) << place;
}

inline void checkPlace(const QWidget& window, const QString& control, const QRect& place) {
    const auto* widget = window.findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    if (place.isEmpty())
        QCOMPARE(widget->pos(), place.topLeft());
    else
        QCOMPARE(widget->geometry(), place);
}

// The command line the application object sees: QCoreApplication::arguments() reads it anew on every call,
// so a test can change the arguments after the application has been created.
class ClientArguments {
public:
    explicit ClientArguments(const char* program) { argv_[0] = const_cast<char*>(program); }
    int& argc() { return argc_; }
    char** argv() { return argv_; }
    void set(const QStringList& arguments) {
        storage_.clear();
        for (const QString& argument : arguments.mid(0, kMaxArguments))
            storage_.push_back(argument.toLocal8Bit());
        argc_ = 1 + static_cast<int>(storage_.size());
        for (std::size_t i = 0; i < storage_.size(); ++i)
            argv_[i + 1] = storage_[i].data();
        argv_[argc_] = nullptr;
    }

private:
    static constexpr int kMaxArguments = 8;
    int argc_ = 1;
    char* argv_[kMaxArguments + 2] = {};
    std::vector<QByteArray> storage_;
};

} // namespace guitest
