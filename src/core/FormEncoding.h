#pragma once

#include <string>
#include <string_view>
#include <vector>

// The body of a form POST as the service expects it: each name and value is taken from GBK to UTF-8,
// a space becomes "+", bytes of 0x80 and above and 23 punctuation characters become "%XX" (upper case),
// every other byte stays; pairs are joined by "&".
namespace form {

std::string encodeComponent(std::string_view gbkText);

// names[i] pairs with values[i]; both lists have the same length.
std::string encode(const std::vector<std::string>& names, const std::vector<std::string>& values);

} // namespace form
