/*
 * Supplies the fixed program title that message boxes fall back to without a caption.
 */
#include "widgets/ApplicationTitle.h"

namespace widgets {

QString applicationTitle() {
    return QStringLiteral("Quorvel云客户端");
}

} // namespace widgets
