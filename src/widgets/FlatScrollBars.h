#pragma once

class QAbstractScrollArea;

namespace widgets {

// Gives the box's scroll bars the flat look of the catalog: plain fills, no bevels or gradients. The
// system's shaded bars repaint all of their gradients whenever the range moves, which a box that grows
// tile by tile makes it do once for every row added.
void useFlatScrollBars(QAbstractScrollArea& box);

} // namespace widgets
