#pragma once

#include "console/server/CommandRunner.h"
#include "console/server/ServerBackEnd.h"

#include <filesystem>
#include <string>

namespace zelmora::console {

// The server as the systemd unit that "relaybrook INSTALL" writes, controlled through systemctl.
// The unit counts only when its server serves this program folder: one executable may serve
// several folders, and the unit names its own.
class SystemdServer : public ServerBackEnd {
public:
    SystemdServer(std::filesystem::path programFolder, std::filesystem::path unitFolder,
                  CommandRunner runner);

    bool Owns() override;
    bool Running() override;
    bool AutoStart() override;
    void Start() override;
    void RequestStop() override;

private:
    std::string Systemctl(const std::vector<std::string>& arguments, const char* verb);
    std::string Property(const char* name);

    std::filesystem::path programFolder_;
    std::filesystem::path unitFolder_;
    CommandRunner runner_;
};

}  // namespace zelmora::console
