#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zelmora::load {

// A server program (the real relaybrook, or another to compare with), started pinned to the given
// processors through taskset; stopped with SIGTERM as a service manager stops it, or killed with
// SIGKILL and started again as a crash and a watchdog would. The memory readings may be taken on
// another thread than the one that restarts it.
class ServerProcess {
public:
    // relaybrook on a program folder. Returns once the server accepts connections on `port`;
    // raises when it ends or does not listen within ten seconds.
    ServerProcess(const std::filesystem::path& executable, const std::filesystem::path& home, const std::string& cpus,
                  unsigned short port);
    // Any server: the command and its arguments, with these variables added to its environment.
    ServerProcess(const std::vector<std::string>& command,
                  const std::vector<std::pair<std::string, std::string>>& environment, const std::string& cpus,
                  unsigned short port);
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Peak resident memory so far (VmHWM), in KiB.
    std::size_t PeakMemoryKiB() const;
    // Peak (VmHWM) and current (VmRSS) resident memory, in KiB.
    struct Memory {
        std::size_t peakKiB = 0;
        std::size_t residentKiB = 0;
    };
    Memory ResidentMemory() const;
    // Processor time the server has used so far, in all its threads, user and system, in seconds.
    double ProcessorSeconds() const;
    // SIGTERM, then the exit status; SIGKILL after ten seconds.
    int Stop();
    // SIGKILL, then the same command again at once. Returns once the new process accepts
    // connections; raises when it ends or does not listen within `within`.
    void KillAndStartAgain(std::chrono::seconds within);

private:
    // Starts the command and waits until it accepts connections on the port.
    void Launch(std::chrono::seconds within);

    std::vector<std::string> words_;
    std::vector<std::pair<std::string, std::string>> environment_;
    unsigned short port_;
    std::atomic<pid_t> pid_ = -1;
};

// A port on 127.0.0.1 that nobody listens on now.
unsigned short FreeLoopbackPort();

}  // namespace zelmora::load
