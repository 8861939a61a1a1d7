#pragma once

#include <string>

// The remembered password never stands in the settings file in the clear. Its protected form is a mark
// followed by the base64 text of the password, padded to a whole number of 64-byte blocks, sealed with the
// user's key.

// The protected text of a non-empty value; an empty value stays empty. Throws profile::WriteError naming the
// key file when the user's key cannot be stored.
std::string ProtectSettingText(const std::string& plain);

// The plain value: a protected text is opened with the user's key (one that does not open reads as empty);
// a text without the mark was stored in the clear by an earlier version and comes back unchanged.
std::string UnprotectSettingText(const std::string& stored);
