#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zelmora::testing {

// A program run as a process of its own, its output and error streams read through pipes. It is
// killed when the object goes, unless it has ended by then.
class ChildProcess {
public:
    // `environment` adds to or replaces variables of this process's environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // The first line of output, or empty when none comes in time.
    std::string FirstLine();
    // What is left of the output or error stream until it ends or stays quiet a while.
    std::string RestOf(bool errorStream);
    // Reads the error stream until what it wrote so far holds `text`, or `within` has passed;
    // returns all it wrote so far.
    std::string ErrorsUntil(const std::string& text, std::chrono::seconds within = std::chrono::seconds(20));

    void Signal(int signal) const;
    // The exit status once the process has ended by itself; -1 when it did not within the time
    // given or was ended by a signal.
    int ExitStatus(std::chrono::seconds within = std::chrono::seconds(10));
    // The processor time the process has used so far, in clock ticks.
    long CpuTicks() const;
    // The memory the process holds now (its resident set), in KiB; -1 when it cannot be read.
    long ResidentKiB() const;

private:
    pid_t pid_ = 0;
    int out_ = -1;
    int err_ = -1;
    std::string errors_;
};

}  // namespace zelmora::testing
