#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

namespace widgets {

// Enter clicks the button while it has the keyboard focus, as Space does.
void clickOnEnter(QAbstractButton* button);

// Runs `action` when Alt is pressed and released alone in `window`, as a menu bar opens on Alt.
void onAltAlone(QWidget* window, std::function<void()> action);

} // namespace widgets
