#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// A qvl-demo-service run with a data folder of its own, from its start to its stop.
class ServiceProcess {
public:
    explicit ServiceProcess(std::vector<std::string> extraArgs = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // The address the service printed on its first line, "" when it printed none.
    const std::string& address() const { return address_; }
    // Sends SIGTERM and waits; returns the exit code (-1 when the process did not exit by itself).
    int stop();

private:
    std::filesystem::path dataDir_;
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    std::string address_;
};
