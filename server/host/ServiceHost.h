#pragma once

#include "server/host/ServiceInstaller.h"
#include "server/http/HttpServerOptions.h"
#include "server/http/RequestHandler.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zelmora::host {

// The test server's process: installs or removes its systemd unit, or serves in the foreground
// until SIGTERM or SIGINT. The program's main reads as
//
//   ServiceHost host;
//   return host.Run(arguments, [&] {
//       Modules modules;                       // settings, database, commands ...
//       return host.ServeUntilStopped(modules.Commands(), modules.ServerOptions());
//   });
class ServiceHost {
public:
    // The system's unit folder, the real systemctl, standard output and error.
    ServiceHost();
    // The unit runs `executable` on `programFolder`; none: the running program on its program
    // folder (ProgramFolder()).
    ServiceHost(ServiceInstaller installer, std::ostream& out, std::ostream& err, std::filesystem::path executable = {},
                std::filesystem::path programFolder = {});

    // With INSTALL or UNINSTALL, writes and enables, or disables and removes, the unit for the
    // running executable: 0, or 1 with the reason on the error stream. INSTALL first runs
    // `prepareFolder`, which readies the folder the service will start on; what it raises fails
    // the installation before the unit is written. An argument it does not know gives 2 and the
    // usage on the error stream, and nothing is served. Otherwise SIGTERM and SIGINT are held back
    // from every thread to come and `serve` gives the exit status.
    int Run(const std::vector<std::string>& arguments, const std::function<int()>& serve,
            const std::function<void()>& prepareFolder = {});

    // Runs the HTTP server until SIGTERM or SIGINT, then stops it (the request being answered is
    // finished, the threads are joined) and returns 0; the handler must outlive the call. Writes
    // one start-up line; a port that cannot be had gives 1 with the reason on the error stream.
    // A server that has not stopped within the stop limit after the signal ends the whole process
    // at once with status 1 and a line on the error stream.
    int ServeUntilStopped(http::RequestHandler& handler, const http::HttpServerOptions& options);

    // Longer than a page may take to render, so that only a stuck request meets it.
    static constexpr std::chrono::milliseconds kStopLimit{15'000};
    void SetStopLimit(std::chrono::milliseconds limit) { stopLimit_ = limit; }

private:
    int ManageUnit(bool install, const std::function<void()>& prepareFolder);

    ServiceInstaller installer_;
    std::ostream& out_;
    std::ostream& err_;
    std::filesystem::path executable_;
    std::filesystem::path programFolder_;
    std::chrono::milliseconds stopLimit_ = kStopLimit;
};

}  // namespace zelmora::host
