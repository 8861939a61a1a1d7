#pragma once

#include <QString>
#include <string>

// The client's settings: one INI file, section "qvl_v1", GBK text. Each access opens and closes the file, so
// a value written by another running copy of the client is seen at the next read.
namespace settings {

// The file's full name, worked out anew on every call.
QString fileName();

// The value of `name`, or `defaultValue` when the file or the key is missing. cPasswd comes back unprotected.
std::string read(const std::string& name, const std::string& defaultValue);

// Stores `name` (cPasswd in protected form); the value is on disk when the call returns.
// Throws profile::WriteError ("Unable to write to <file>") when the system refuses.
void write(const std::string& name, const std::string& value);

} // namespace settings
