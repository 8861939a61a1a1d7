// Any settings file on disk: reading never fails hard, values stay within the read limit, and a write keeps
// the value it was given readable.
#include "platform/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char folder[] = "/tmp/qvl-fuzz-profile.XXXXXX";
        return std::string(mkdtemp(folder)) + "/qvlProjects.ini";
    }();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    for (const char* key : {"cUser", "cPasswd", "cRememberPassword"})
        if (auto value = profile::readValue(path, "qvl_v1", key);
            value && value->size() > profile::kMaxValueLength)
            __builtin_trap();
    try {
        profile::writeValue(path, "qvl_v1", "cUser", "learner");
    } catch (const profile::WriteError&) {
        return 0;
    }
    if (profile::readValue(path, "qvl_v1", "cUser") != std::optional<std::string>("learner"))
        __builtin_trap();
    return 0;
}
