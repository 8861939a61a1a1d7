/*
 * Makes and recognises temporary names; both functions share the alphabet and suffix length, so
 * changing either constant also changes which leftovers are recognised.
 */
#include "platform/ReplacementNames.h"

#include <algorithm>
#include <random>

namespace platform {
namespace {

constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

} // namespace

std::string temporaryName(std::string_view targetName) {
    // The system's random source, so that writers started at the same moment do not pick the same names.
    std::random_device random;
    // Both bounds are inclusive, hence the minus one: 62 letters give indexes 0 to 61.
    std::uniform_int_distribution<std::size_t> letter(0, kNameLetters.size() - 1);
    std::string name(targetName);
    name += '.';
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        name += kNameLetters[letter(random)];
    return name;
}

bool isTemporaryName(std::string_view name, std::string_view targetName) {
    // The length test comes first and keeps the index in range: for "a.ini" a name needs 5 + 1 + 6
    // = 12 bytes.
    if (name.size() != targetName.size() + 1 + kSuffixLength || !name.starts_with(targetName) ||
        name[targetName.size()] != '.')
        return false;
    const std::string_view suffix = name.substr(targetName.size() + 1);
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return kNameLetters.find(c) != std::string_view::npos; });
}

} // namespace platform
