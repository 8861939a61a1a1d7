#pragma once

#include <filesystem>

namespace demo {

class Database;

// Gives a new data folder its tables, the fixed seed content, and the pictures under media/. A folder that
// already holds the tables is left as it is.
void seedIfNew(Database& db, const std::filesystem::path& dataDir);

// Where the generated files live below the data folder, and so below "/media/" in addresses.
inline constexpr const char* picturesFolder = "pictures";
inline constexpr const char* lessonsFolder = "lessons";

} // namespace demo
