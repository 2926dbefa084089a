/*
 * Starts a program with a pipe on each of its two output streams and lets a test read them, signal
 * the process and wait for its end. Reads go through Readable first, so a silent child costs a
 * test a bounded wait instead of a hang. pid_ ties the rest together: it is set by the spawn, used
 * by Signal and the /proc readers, and zeroed once ExitStatus has reaped the process.
 */
#include "server/host/tests/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zelmora::testing {

using namespace std::chrono_literals;

namespace {

// True also when the other end has closed, so that the read that follows sees the end of the
// stream.
bool Readable(int fd, std::chrono::milliseconds within)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(within.count())) > 0;
}

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** each = environ; *each != nullptr; ++each) {
        const std::string variable = *each;
        // Compares the part before "=": a change to PATH drops the inherited "PATH=/usr/bin", so
        // the name appears once, with the new value.
        if (!changes.contains(variable.substr(0, variable.find('='))))
            variables.push_back(variable);
    }
    for (const auto& [name, value] : changes)
        variables.push_back(name + "=" + value);
    return variables;
}

// The result points into `texts`, which must outlive it unchanged; the closing null is the end
// mark that posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment)
{
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = EnvironmentWith(environment);
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, Pointers(argv).data(),
                                      Pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (spawned != 0)
        throw std::runtime_error("cannot start '" + program + "': " + std::strerror(spawned));
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
}

std::string ChildProcess::FirstLine()
{
    std::string line;
    char c = 0;
    // One byte at a time, so nothing after the line break is taken and the next read starts there.
    // The ten seconds count anew for each byte.
    while (Readable(out_, 10s) && ::read(out_, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

std::string ChildProcess::RestOf(bool errorStream)
{
    const int fd = errorStream ? err_ : out_;
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    while (Readable(fd, 5s) && (got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

std::string ChildProcess::ErrorsUntil(const std::string& text, std::chrono::seconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    char buffer[512];
    // errors_ keeps its text between calls, so words read earlier are found without waiting;
    // RestOf does not return them again.
    while (errors_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (!Readable(err_, 100ms))
            continue;
        const ssize_t got = ::read(err_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        errors_.append(buffer, static_cast<std::size_t>(got));
    }
    return errors_;
}

// Call before ExitStatus has reaped the process: pid_ is 0 after that, and kill takes 0 for the
// caller's own process group.
void ChildProcess::Signal(int signal) const { ::kill(pid_, signal); }

int ChildProcess::ExitStatus(std::chrono::seconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(10ms);
    }
    // The number may now be given to another process, so the destructor must not kill it.
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long ChildProcess::CpuTicks() const
{
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command, which may hold blanks and ends with the last ")".
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    // Skips fields 3 to 13, eleven words; 14 and 15 are the user and system time.
    for (int i = 3; i <= 13 && fields >> field; ++i) {
    }
    fields >> user >> system;
    return user + system;
}

long ChildProcess::ResidentKiB() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number follows the label after blanks, which stol skips, and it stops before "kB".
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace zelmora::testing
