/*
 * Starts the demo service on a temporary folder, learns its address from the first line it prints,
 * and on destruction stops it and deletes the folder. The constructor blocks until that line ends
 * or the pipe closes.
 */
#include "ServiceProcess.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ServiceProcess::ServiceProcess(std::vector<std::string> extraArgs) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvl-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data folder");
    dataDir_ = pattern;

    std::vector<std::string> args = {QVL_DEMO_SERVICE_PATH, "--port", "0", "--data", dataDir_.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without closing the parent's write end, the read below would never see the end of the pipe
    // if the service died.
    close(pipeFds[1]);
    stdoutFd_ = pipeFds[0];
    if (failed) {
        pid_ = -1;
        return;
    }
    // The first line is the address; the read ends early only when the service dies first.
    char c;
    while (read(stdoutFd_, &c, 1) == 1 && c != '\n')
        address_ += c;
}

int ServiceProcess::stop() {
    // Makes a repeated stop harmless: the destructor calls it again after a test already has.
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServiceProcess::~ServiceProcess() {
    stop();
    if (stdoutFd_ >= 0) close(stdoutFd_);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}
