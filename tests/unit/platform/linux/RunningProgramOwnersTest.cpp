#include "platform/ProcessList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A copy of the sleep program running under a name of its own as the user `uid`, until it is dropped. The
// copy lives in memory, so any user can start it wherever the tests run.
class NamedSleeper {
public:
    NamedSleeper(const std::string& name, uid_t uid) : name_(name) {
        const int program = ::memfd_create(name.c_str(), 0);
        std::ifstream original("/bin/sleep", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(original), {}};
        if (program < 0 || ::write(program, bytes.data(), bytes.size()) != ssize_t(bytes.size())) return;
        int started[2];
        if (::pipe2(started, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(started[0]);
            if (uid != ::getuid() &&
                (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
                ::_exit(2);
            char seconds[] = "60";
            char* const argv[] = {const_cast<char*>(name.c_str()), seconds, nullptr};
            ::fexecve(program, argv, environ);
            ::_exit(3);
        }
        ::close(started[1]);
        // The pipe closes when the child has become the copy (or has ended).
        char nothing;
        while (::read(started[0], &nothing, 1) < 0 && errno == EINTR) {
        }
        ::close(started[0]);
        ::close(program);
    }
    ~NamedSleeper() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    std::string programPath() const { return "/memfd:" + name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
};

struct OwnerCase {
    const char* name;
    bool thisUser;
};

class RunningProgramOwners : public testing::TestWithParam<OwnerCase> {};

// Another user's player cannot take this user's play texts; it must not count as running.
TEST_P(RunningProgramOwners, OnlyThisUsersProcessesAreListed) {
    const OwnerCase& owner = GetParam();
    if (!owner.thisUser && ::geteuid() != 0) GTEST_SKIP() << "only root can start a process of another user";
    const NamedSleeper sleeper("qvlPlay-" + std::to_string(::getpid()) + "-" + owner.name,
                               owner.thisUser ? ::getuid() : 65534);
    ASSERT_TRUE(sleeper.running());
    const std::vector<std::string> paths = platform::runningProgramPaths();
    EXPECT_EQ(std::find(paths.begin(), paths.end(), sleeper.programPath()) != paths.end(), owner.thisUser);
}

INSTANTIATE_TEST_SUITE_P(Table, RunningProgramOwners,
                         testing::Values(OwnerCase{"thisUser", true}, OwnerCase{"anotherUser", false}),
                         [](const testing::TestParamInfo<OwnerCase>& info) { return info.param.name; });

} // namespace
