#include "platform/ReplacementNames.h"

#include <algorithm>
#include <random>

namespace platform {
namespace {

constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 12;

} // namespace

std::string temporaryNamePrefix(std::string_view targetName) {
    return "." + std::string(targetName) + ".qvl-new-";
}

std::string temporaryName(std::string_view targetName) {
    // The system's random source, so that writers started at the same moment do not pick the same names.
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, kNameLetters.size() - 1);
    std::string name = temporaryNamePrefix(targetName);
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        name += kNameLetters[letter(random)];
    return name;
}

bool isTemporaryName(std::string_view name, std::string_view targetName) {
    const std::string prefix = temporaryNamePrefix(targetName);
    if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) return false;
    const std::string_view suffix = name.substr(prefix.size());
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return kNameLetters.find(c) != std::string_view::npos; });
}

} // namespace platform
