#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Hand-offs to the desktop: opening an address with the user's default program and starting other programs.
// Tests replace the instance to observe these without a browser or a new process.
namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens a web address (UTF-8) with the user's browser; the outcome is not reported. Only an http or https
    // address is handed over: other schemes name local files or start whatever program claims them, and
    // addresses come from the service. False when the address was refused.
    bool openUrl(const std::string& address);
    // Starts a program detached, each argument (UTF-8) passed as exactly one argument (no shell).
    virtual bool startProgram(const std::filesystem::path& path, const std::vector<std::string>& arguments);

protected:
    // Hands a checked web address (UTF-8, in its normal form) to the desktop.
    virtual void openWebAddress(const std::string& address);
};

Desktop& desktop();
// Installs a replacement (nullptr puts the system's back); the caller keeps ownership.
void setDesktop(Desktop* replacement);

} // namespace platform
