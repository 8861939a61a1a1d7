#pragma once

#include <string>

namespace platform {

// A library of the system loaded while the program runs, for what only some runs need: a program that never
// asks for it never pays for mapping it and the libraries it pulls in. Once loaded it stays for the rest of
// the run, as the functions handed out of it may be in use anywhere.
class SharedLibrary {
public:
    // Loads major version `version` of the library whose file names start with `stem` (as "libcurl"), by the
    // file name this system gives that version, from where the system looks for libraries.
    SharedLibrary(const std::string& stem, int version);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // The address of the function `name` of the library; nullptr when it has none or did not load.
    void* function(const char* name) const;

private:
    void* handle_ = nullptr;
};

} // namespace platform
