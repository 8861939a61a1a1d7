#include "platform/SharedLibrary.h"

#include "WideText.h"

#include <windows.h>

namespace platform {

namespace {

// The program's folder and the system's, not the current folder or PATH: no place to take code from.
HMODULE loadFromSafeFolders(const std::string& file) {
    return LoadLibraryExW(windows::widen(file).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

} // namespace

// The GNU tool chains name the DLL after its major version (libcurl-4.dll), most others do not (libcurl.dll).
SharedLibrary::SharedLibrary(const std::string& stem, int version) {
    HMODULE module = loadFromSafeFolders(stem + "-" + std::to_string(version) + ".dll");
    if (!module) module = loadFromSafeFolders(stem + ".dll");
    handle_ = module;
}

void* SharedLibrary::function(const char* name) const {
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

} // namespace platform
