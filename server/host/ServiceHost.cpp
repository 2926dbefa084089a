/*
 * Runs the program in one of its modes and turns the outcome into an exit status with a message.
 * Run picks the mode from the arguments: ManageUnit installs or removes the service, while serving
 * goes through the caller's function, which is expected to end in ServeUntilStopped. There the
 * signals are blocked and the descriptor limit raised before the server starts, the calling thread
 * sleeps until a signal comes, and a StopDeadline watches over the stop.
 */
#include "server/host/ServiceHost.h"

#include "platform/Errors.h"
#include "platform/FailureLine.h"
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
#include <system_error>
#include <thread>

namespace zelmora::host {

namespace {

constexpr const char* kProgram = "relaybrook";

std::filesystem::path RunningExecutable()
{
    std::error_code error;
    // The kernel keeps this link pointing at the program's file, so the path does not depend on
    // the working directory or on how the program was called.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Error("cannot find the running program: " + error.message());
    return executable;
}

// Why the port could not be had and what the administrator does, the system's words on the line after.
std::string PortFailureText(unsigned short port, const std::filesystem::path& programFolder,
                            const std::system_error& failure)
{
    const std::string setting = " в файле «" + (programFolder / "relaybrook.ini").string() +
                                "» (раздел [TCP_SETTINGS], ключ Port) и запустите сервер снова.";
    std::string told = "ошибка системы. Назначьте серверу другой порт" + setting;
    if (failure.code() == std::errc::address_in_use)
        told = "его уже занимает другая программа или другой сервер тестирования. Остановите ту программу или "
               "назначьте серверу другой порт" + setting;
    else if (failure.code() == std::errc::permission_denied)
        told = "порт с номером меньше 1024 может занять только root или служба ZelmoraServer. Установите службу "
               "(sudo relaybrook INSTALL) или назначьте серверу порт от 1024" + setting;
    return "Сервер не запущен: порт " + std::to_string(port) + " недоступен, " + told + "\n" + failure.what();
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
              // True when the destructor set done_ in time, false when the limit passed first; the
              // predicate also covers a stop that ended before this thread began to wait.
              if (stopped_.wait_for(lock, limit, [this] { return done_; }))
                  return;
              // Dividing by 1000.0 keeps fractions: 15000 ms is told as 15, 1500 ms as 1.5.
              err << kProgram << ": Сервер не остановился за " << limit.count() / 1000.0
                  << " с: процесс завершается сразу, не дожидаясь запросов, которые не закончились." << std::endl;
              // Skips destructors and exit handlers, which could wait for the very requests that
              // are stuck; the message is already out because std::endl flushed it.
              std::_Exit(1);
          })
    {
    }
    StopDeadline(const StopDeadline&) = delete;
    StopDeadline& operator=(const StopDeadline&) = delete;
    ~StopDeadline()
    {
        {
            // The flag changes under the mutex so that the notice cannot fall between the thread's
            // check of done_ and its going to sleep, which would leave the join waiting for the
            // whole limit.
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
    // Declared last, so the mutex, the condition and the flag exist before the thread starts to
    // use them.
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
    // New threads inherit the signal mask of the one that creates them, so this must come before
    // serve() can start any.
    StopSignals::Block();
    return serve();
}

int ServiceHost::ManageUnit(bool install, const std::function<void()>& prepareFolder)
{
    const std::string unit = "(файл службы «" + installer_.UnitFile().string() + "»)";
    // Checked ahead of the try block: its hint about root and systemd would mislead when there is
    // simply nothing to remove.
    if (!install && !installer_.Installed()) {
        err_ << kProgram << ": Служба " << kServiceName << " не установлена (файла «" << installer_.UnitFile().string()
             << "» нет): удалять нечего." << std::endl;
        return 1;
    }
    try {
        if (install) {
            if (prepareFolder)
                prepareFolder();
            // The lookups of empty paths happen inside the try block, so a failure to find the
            // program is reported like any failed installation.
            installer_.Install(executable_.empty() ? RunningExecutable() : executable_,
                               programFolder_.empty() ? ProgramFolder() : programFolder_);
            out_ << kProgram << ": Служба " << kServiceName << " установлена и включена " << unit
                 << ": она запустится при загрузке системы, а сейчас ее запустит команда «sudo systemctl start "
                 << kServiceName << "»." << std::endl;
        } else {
            installer_.Uninstall();
            out_ << kProgram << ": Служба " << kServiceName << " отключена и удалена " << unit << "." << std::endl;
        }
        return 0;
    } catch (const std::exception& error) {
        const std::string command = install ? "INSTALL" : "UNINSTALL";
        err_ << kProgram << ": "
             << FailureLine(std::string("Не удалось ") + (install ? "установить" : "удалить") + " службу " +
                                std::string(kServiceName) + " " + unit,
                            error,
                            "Запустите «relaybrook " + command +
                                "» от имени root (через sudo) на машине, где работает systemd; что именно не "
                                "удалось, сказано в строке ниже.")
             << std::endl;
        return 1;
    }
}

int ServiceHost::ServeUntilStopped(http::RequestHandler& handler, const http::HttpServerOptions& options)
{
    // Repeated for a caller that did not come through Run; a signal already blocked stays blocked.
    StopSignals::Block();
    RaiseOpenFileLimit(options.limits.maxConnections);
    http::HttpServer server(handler, options);
    try {
        // system_error derives from std::exception, so its handler must stand first or the port's
        // own explanation would never be given.
        server.Start();
    } catch (const std::system_error& error) {
        err_ << kProgram << ": "
             << PortFailureText(options.port, programFolder_.empty() ? ProgramFolder() : programFolder_, error)
             << std::endl;
        return 1;
    } catch (const std::exception& error) {
        err_ << kProgram << ": "
             << FailureLine("Сервер не запущен: не удается начать прием запросов", error,
                            "Устраните причину, названную ниже, и запустите сервер снова.")
             << std::endl;
        return 1;
    }
    out_ << kProgram << ": Сервер тестирования принимает запросы на порту " << server.Port() << " (HTTP)."
         << std::endl;
    const int signal = StopSignals::Wait();
    err_ << kProgram << ": Сервер останавливается (сигнал " << signal
         << "): новые запросы не принимаются, начатые будут закончены." << std::endl;
    // Created after the signal, so only the stop is timed, and before Stop(), so a stop that hangs
    // is cut off. Leaving the function destroys it, which calls off the countdown.
    const StopDeadline deadline(stopLimit_, err_);
    server.Stop();
    return 0;
}

}  // namespace zelmora::host
