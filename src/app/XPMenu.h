#pragma once

class QWidget;

// The flat look of the client's windows in the system colours: pop-up menus with a 24-pixel icon column and a
// drawn selection without gradient, thin-bordered edit and list boxes, and flat buttons that show a frame
// only under the mouse, or a dotted one while they have the keyboard focus. It reaches every control and menu
// that lives inside the window handed to it.
class XPMenu {
public:
    static void apply(QWidget* window);
};
