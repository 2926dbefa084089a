#pragma once

#include "console/server/CommandRunner.h"
#include "console/server/ServerBackEnd.h"

#include <filesystem>
#include <string>

namespace zelmora::console {

// The server as the systemd unit that "relaybrook INSTALL" writes, controlled through systemctl.
// The unit counts only when its ExecStart runs this program folder's server.
class SystemdServer : public ServerBackEnd {
public:
    SystemdServer(std::filesystem::path serverExe, std::filesystem::path unitFolder,
                  CommandRunner runner);

    bool Owns() override;
    bool Running() override;
    bool AutoStart() override;
    void Start() override;
    void RequestStop() override;

private:
    std::string Systemctl(const std::vector<std::string>& arguments, const char* verb);
    std::string Property(const char* name);

    std::filesystem::path serverExe_;
    std::filesystem::path unitFolder_;
    CommandRunner runner_;
};

}  // namespace zelmora::console
