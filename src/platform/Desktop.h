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
    // Opens a web address or file (UTF-8) with the desktop's default handler; the outcome is not reported.
    virtual void openUrl(const std::string& address);
    // Starts a program detached, each argument (UTF-8) passed as exactly one argument (no shell).
    virtual bool startProgram(const std::filesystem::path& path, const std::vector<std::string>& arguments);
};

Desktop& desktop();
// Installs a replacement (nullptr puts the system's back); the caller keeps ownership.
void setDesktop(Desktop* replacement);

} // namespace platform
