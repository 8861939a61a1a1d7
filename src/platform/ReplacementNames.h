#pragma once

#include <string>
#include <string_view>

// The names the temporary files of a replaced file get, in every backend: the target's name, ".", and six
// letters or digits (the form mkostemp makes, too), so that a later writer knows the ones a killed writer
// left.
namespace platform {

std::string temporaryName(std::string_view targetName);
bool isTemporaryName(std::string_view name, std::string_view targetName);

} // namespace platform
