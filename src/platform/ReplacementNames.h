#pragma once

#include <string>
#include <string_view>

// The names the temporary files of a replaced file get, in every backend: ".", the target's name,
// ".qvl-new-" and twelve letters or digits. A later writer removes the ones a killed writer left, so the form
// is one that no person gives a file of their own (a backup "<name>.backup" or "<name>.2024v1" stays).
namespace platform {

// What every temporary name of `targetName` starts with.
std::string temporaryNamePrefix(std::string_view targetName);
std::string temporaryName(std::string_view targetName);
bool isTemporaryName(std::string_view name, std::string_view targetName);

} // namespace platform
