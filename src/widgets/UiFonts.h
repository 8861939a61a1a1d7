#pragma once

#include <QFont>

namespace widgets {

// 宋体 (SimSun) at a pixel size, falling back to an installed CJK face where SimSun is absent.
QFont songFont(int pixelSize);

// 楷体_GB2312 for window headings, with the same fallbacks.
QFont kaiFont(int pixelSize);

} // namespace widgets
