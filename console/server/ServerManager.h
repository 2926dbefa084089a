#pragma once

#include "console/server/ServerBackEnd.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace zelmora::console {

// Finds the test server of this program folder, as the systemd unit or as a plain process, and
// starts or stops it so that maintenance never runs beside it.
class TServerManager {
public:
    // Controls the server file `serverExe` through the systemd unit installed in the system's
    // unit folder, or as a plain process.
    explicit TServerManager(std::filesystem::path serverExe);
    TServerManager(std::filesystem::path serverExe, std::unique_ptr<ServerBackEnd> service,
                   std::unique_ptr<ServerBackEnd> process,
                   std::chrono::milliseconds stopInterval = std::chrono::seconds(1));

    // Checked before every operation; the back-ends keep the file they were made for.
    std::filesystem::path ServerExeName;
    std::string ServerServiceName;

    // The state of the last refresh.
    bool Running = false;
    bool IsService = false;
    bool NotAutoStart = true;

    // Finds the server; the service counts only when it runs this server file.
    void Refresh();
    // Raises EInvalidServerName when a name is empty, otherwise refreshes.
    void Check();
    // Starts the server unless it runs.
    void StartServer();
    // Sends one stop request to the server the last refresh found.
    void StopServer();
    // Stops the server and waits until it is gone: at most five stop requests, one interval
    // apart, then ETimeOut.
    void StopAndWait();

    static constexpr int kStopRequests = 5;

private:
    ServerBackEnd& Found();
    void CheckNames() const;

    std::unique_ptr<ServerBackEnd> service_;
    std::unique_ptr<ServerBackEnd> process_;
    std::chrono::milliseconds stopInterval_;
};

}  // namespace zelmora::console
