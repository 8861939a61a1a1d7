#pragma once

#include <functional>
#include <string>
#include <vector>

class TcIntf;

// Hands a lesson to the course player: asks the service for the play address of a play key, then gives the
// play text (address + "|" + title, GBK) to the running player's window, or starts the player with it.
class PlayerHandOff {
public:
    using ReadSetting = std::function<std::string(const std::string& key, const std::string& fallback)>;
    using ProgramList = std::function<std::vector<std::string>()>;

    PlayerHandOff(TcIntf& intf, ReadSetting readSetting);

    std::string RequestPlayUrl(const std::string& playKey);
    void SendToPlayer(const std::string& playText);
    // `fileName` when a process runs a program of that file name, otherwise empty text.
    std::string FindProcessByName(const std::string& fileName);
    void CopyDataToPlayer(const std::string& playText);

    // Tests replace the system's process list.
    void setProgramList(ProgramList programs) { programs_ = std::move(programs); }

private:
    TcIntf& intf_;
    ReadSetting readSetting_;
    ProgramList programs_;
};
