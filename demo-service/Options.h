#pragma once

#include <optional>
#include <string>
#include <vector>

namespace demo {

struct Options {
    int port = 0;
    std::string dataDir;
    std::string minVersion = "1.0.0.0";
    int sessionIdleSeconds = 1800;
    std::string mediaBase; // empty: the listening address
};

// Reads the command line (without the program name). On a mistake, returns nullopt and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const usageText;

} // namespace demo
