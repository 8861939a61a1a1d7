// Any program file: the version reader checks every offset and size the file states, never reads outside it,
// and gives a version of four numbers whatever it finds.
#include "platform/ProgramVersion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int file = memfd_create("qvl-fuzz-program", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    if (file < 0 || ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const std::string version = platform::programFileVersion(path);
    if (std::count(version.begin(), version.end(), '.') != 3 || version.size() > 23) __builtin_trap();
    return 0;
}
