#include "widgets/ReaderNames.h"

#include "widgets/EditBoxes.h"
#include "widgets/LinkLabel.h"

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVariant>

namespace widgets {
namespace {

// Dynamic property holding the role a widget is told as, in place of the one its class gives it.
constexpr const char* kRoleProperty = "readerRole";

class ToldRole : public QAccessibleWidget {
public:
    ToldRole(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State told = QAccessibleWidget::state();
        if (role() == QAccessible::NoRole) told.invisible = true;
        return told;
    }
};

// A link label is a link that the keyboard can follow: it is opened by its one action, as by a click.
class LinkOfLabel : public QAccessibleWidget {
public:
    explicit LinkOfLabel(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override {
        QString told = QAccessibleWidget::text(kind);
        if (told.isEmpty() && kind == QAccessible::Name) told = static_cast<QLabel*>(widget())->text();
        return told;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<LinkLabel*>(widget())->open();
    }
};

// A list box told by its own name, with what it offers as Qt's own list box does: its choice as the value,
// its pop-up list as its one child, and the actions that open and close that list.
class ListBoxByName : public QAccessibleWidget {
public:
    explicit ListBoxByName(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) return QAccessibleWidget::doAction(action);
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QPointer<QWidget>& trayWindow() {
    static QPointer<QWidget> window;
    return window;
}

// Qt leaves a window embedded into another program's window out of the application's windows, and so out of
// what readers are told; the tray icon's window on an XEmbed tray is one. The application tells it last among
// its windows.
class ApplicationWithTrayIcon : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + (trayWindow() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (trayWindow() && index == QAccessibleApplication::childCount())
            return QAccessible::queryAccessibleInterface(trayWindow());
        return QAccessibleApplication::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (trayWindow() && child && child->object() == trayWindow())
            return QAccessibleApplication::childCount();
        return QAccessibleApplication::indexOfChild(child);
    }
};

QAccessibleInterface* toldInterface(const QString& className, QObject* object) {
    if (object && object == qApp) return new ApplicationWithTrayIcon;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("LinkLabel")) return new LinkOfLabel(static_cast<LinkLabel*>(widget));
    if (className == QLatin1String(widgets::NamedListBox::staticMetaObject.className()))
        return new ListBoxByName(static_cast<QComboBox*>(widget));
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new ToldRole(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// An interface that Qt made before the widget was given its role would go on being handed out.
void tell(QWidget* widget, QAccessible::Role role) {
    installReaderInterfaces();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void installReaderInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(toldInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void hideDecoration(QWidget* picture) {
    tell(picture, QAccessible::NoRole);
}

void announceAsWindow(QWidget* window) {
    tell(window, QAccessible::Window);
}

void nameTrayIcon(const QString& name) {
    // The object name Qt gives the window it docks into an XEmbed tray.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("QSystemTrayIconSys")) {
            window->setAccessibleName(name);
            tell(window, QAccessible::Button);
            trayWindow() = window;
            // An application interface made before this one knew of the tray window would go on being used.
            QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
            if (application && !dynamic_cast<ApplicationWithTrayIcon*>(application))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
        }
}

void labelBy(QWidget* box, QLabel* caption, const QString& name) {
    caption->setBuddy(box);
    QString told = name.isEmpty() ? caption->text() : name;
    if (told.endsWith(u'：') || told.endsWith(u':')) told.chop(1);
    box->setAccessibleName(told);
}

} // namespace widgets
