#include "server/host/ServiceHost.h"

#include "platform/Errors.h"
#include "platform/ProgramFolder.h"
#include "server/host/HostCommand.h"
#include "server/host/ServiceUnit.h"
#include "server/host/StopSignals.h"
#include "server/http/DescriptorReserve.h"
#include "server/http/HttpServer.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace zelmora::host {

namespace {

constexpr const char* kProgram = "relaybrook";

std::filesystem::path RunningExecutable()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Error("cannot find the running program: " + error.message());
    return executable;
}

// Each connection takes a descriptor, and another while it sends a file: thousands of idle
// browsers need more than the usual 1024, and the server's own files keep a reserve beside them.
// Where the hard limit does not allow that much, the reserve still holds: connections stop short of it.
void RaiseOpenFileLimit(std::size_t maxConnections)
{
    http::DescriptorReserve::RaiseLimit(http::DescriptorReserve::Needed(maxConnections));
}

// Ends the process when the server has not stopped within the limit: a request that never
// finishes must not keep a service that was told to stop alive.
class StopDeadline {
public:
    StopDeadline(std::chrono::milliseconds limit, std::ostream& err)
        : thread_([this, limit, &err] {
              std::unique_lock lock(mutex_);
              if (stopped_.wait_for(lock, limit, [this] { return done_; }))
                  return;
              err << kProgram << ": cannot stop the server within " << limit.count() / 1000.0
                  << " s; the process ends at once" << std::endl;
              std::_Exit(1);
          })
    {
    }
    StopDeadline(const StopDeadline&) = delete;
    StopDeadline& operator=(const StopDeadline&) = delete;
    ~StopDeadline()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        stopped_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

ServiceHost::ServiceHost() : ServiceHost(ServiceInstaller(), std::cout, std::cerr) {}

ServiceHost::ServiceHost(ServiceInstaller installer, std::ostream& out, std::ostream& err,
                         std::filesystem::path executable, std::filesystem::path programFolder)
    : installer_(std::move(installer)),
      out_(out),
      err_(err),
      executable_(std::move(executable)),
      programFolder_(std::move(programFolder))
{
}

int ServiceHost::Run(const std::vector<std::string>& arguments, const std::function<int()>& serve,
                     const std::function<void()>& prepareFolder)
{
    switch (ChooseHostAction(arguments)) {
    case HostAction::Install:
        return ManageUnit(true, prepareFolder);
    case HostAction::Uninstall:
        return ManageUnit(false, {});
    case HostAction::Refuse:
        err_ << HostUsage(arguments) << std::flush;
        return 2;
    case HostAction::Serve:
        break;
    }
    StopSignals::Block();
    return serve();
}

int ServiceHost::ManageUnit(bool install, const std::function<void()>& prepareFolder)
{
    try {
        if (install) {
            if (prepareFolder)
                prepareFolder();
            installer_.Install(executable_.empty() ? RunningExecutable() : executable_,
                               programFolder_.empty() ? ProgramFolder() : programFolder_);
            out_ << kProgram << ": service " << kServiceName << " installed and enabled ("
                 << installer_.UnitFile().string() << ")" << std::endl;
        } else {
            installer_.Uninstall();
            out_ << kProgram << ": service " << kServiceName << " disabled and removed" << std::endl;
        }
        return 0;
    } catch (const std::exception& error) {
        err_ << kProgram << ": " << error.what() << std::endl;
        return 1;
    }
}

int ServiceHost::ServeUntilStopped(http::RequestHandler& handler, const http::HttpServerOptions& options)
{
    StopSignals::Block();
    RaiseOpenFileLimit(options.limits.maxConnections);
    http::HttpServer server(handler, options);
    try {
        server.Start();
    } catch (const Error& error) {
        err_ << kProgram << ": " << error.what() << std::endl;
        return 1;
    }
    out_ << kProgram << ": serving HTTP on port " << server.Port() << std::endl;
    const int signal = StopSignals::Wait();
    err_ << kProgram << ": told to stop (signal " << signal
         << "): no new request is taken, those in flight are finished" << std::endl;
    const StopDeadline deadline(stopLimit_, err_);
    server.Stop();
    return 0;
}

}  // namespace zelmora::host
