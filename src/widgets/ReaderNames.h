#pragma once

#include <QAccessible>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// What a screen reader is told about the controls of the fixed-layout windows, beyond what Qt tells it.
namespace widgets {

// Makes Qt ask this module for the interfaces of the kit's own controls; done by each such control.
void installReaderInterfaces();

// A picture that only decorates: it stays on the window, but readers pass it by.
void hideDecoration(QWidget* picture);

// A window whose class Qt knows only as a plain widget: readers are told it is a frame, not a filler.
void announceAsWindow(QWidget* window);

// Names the tray icon for readers, as a button, where the icon is a window of this program: on an XEmbed tray
// Qt docks a small window of its own there. A StatusNotifierItem host draws the icon itself, and readers meet
// it in the host.
void nameTrayIcon(const QString& name);

// Links a caption to the edit box, list or check box it names, so readers say it when the box takes the
// focus. The box is named `name`, or else the caption without its closing colon.
void labelBy(QWidget* box, QLabel* caption, const QString& name = {});

} // namespace widgets
