/*
 * Swallows Escape before QDialog can turn it into reject(); other keys, Enter included, keep their
 * usual effect.
 */
#include "widgets/EscapeProofDialog.h"

#include <QKeyEvent>

namespace widgets {

void EscapeProofDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

} // namespace widgets
