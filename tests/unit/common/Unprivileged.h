#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

// Takes from this process, for good, the privileges that let root pass over file permissions. It stays the
// owner of the files and folders it made, which it can still reach, so only their permission bits bind it.
inline bool dropFilePrivileges() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, capabilities) != 0) return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        const __u32 bit = 1u << (capability % 32);
        capabilities[capability / 32].effective &= ~bit;
        capabilities[capability / 32].permitted &= ~bit;
        capabilities[capability / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, capabilities) == 0;
}

// Runs `body` where file permissions bind: as root (CI runs the tests so), in a child process that has
// dropped those privileges; otherwise right here. True when `body` returned true.
inline bool runAsUnprivileged(const std::function<bool()>& body) {
    if (::geteuid() != 0) return body();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (!dropFilePrivileges()) ::_exit(2);
        bool passed = false;
        try {
            passed = body();
        } catch (...) {
        }
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
