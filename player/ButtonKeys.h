#pragma once

class QAbstractButton;

// The player's keys are application shortcuts, so that they work wherever the focus sits. A button that has
// the focus claims Space and Enter before they reach them: Space presses it as anywhere else, and Enter
// clicks it too.
void takeButtonKeys(QAbstractButton* button);
