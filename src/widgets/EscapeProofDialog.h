#pragma once

#include <QDialog>

namespace widgets {

// A dialog that Escape does not close: only its own close and cancel buttons do.
class EscapeProofDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace widgets
