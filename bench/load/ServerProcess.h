#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace zelmora::load {

// The real relaybrook, started on a program folder and pinned to the given processors through
// taskset; stopped with SIGTERM as a service manager stops it.
class ServerProcess {
public:
    // Returns once the server accepts connections on `port`; raises when it ends or does not
    // listen within ten seconds.
    ServerProcess(const std::filesystem::path& executable, const std::filesystem::path& home, const std::string& cpus,
                  unsigned short port);
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Peak resident memory so far (VmHWM), in KiB.
    std::size_t PeakMemoryKiB() const;
    // SIGTERM, then the exit status; SIGKILL after ten seconds.
    int Stop();

private:
    pid_t pid_ = -1;
};

// A port on 127.0.0.1 that nobody listens on now.
unsigned short FreeLoopbackPort();

}  // namespace zelmora::load
