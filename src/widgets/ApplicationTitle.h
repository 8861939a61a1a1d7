#pragma once

#include <QString>

namespace widgets {

// "Quorvel云客户端": caption of the main windows and title of every message box.
QString applicationTitle();

} // namespace widgets
