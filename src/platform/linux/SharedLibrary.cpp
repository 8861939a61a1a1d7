#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

// Bound at once (RTLD_NOW): a library missing a symbol fails to load here, not at some later call.
SharedLibrary::SharedLibrary(const std::string& stem, int version)
    : handle_(dlopen((stem + ".so." + std::to_string(version)).c_str(), RTLD_NOW | RTLD_LOCAL)) {}

void* SharedLibrary::function(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace platform
