#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one crossing between the GBK text of the core and the QString of the widgets.
QString fromGbk(std::string_view gbkText);
// The same text after `prefix`, made in one piece.
QString fromGbk(QStringView prefix, std::string_view gbkText);
std::string toGbk(const QString& text);
