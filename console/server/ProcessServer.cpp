#include "console/server/ProcessServer.h"

#include "console/server/ServerErrors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

fs::path Canonical(const fs::path& path)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical;
}

[[noreturn]] void FailChild(int reportFd)
{
    const int error = errno;
    (void)!::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

ProcessServer::ProcessServer(fs::path serverExe) : serverExe_(Canonical(serverExe)) {}

std::vector<pid_t> ProcessServer::Processes() const
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Processes of other users and ones that have just ended cannot be read; a zombie has no
        // executable any more.
        std::error_code readError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", readError);
        if (!readError && exe == serverExe_)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

void ProcessServer::Start()
{
    const std::string program = serverExe_.string();
    const std::string folder = serverExe_.parent_path().string();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw Error("cannot start the server '" + program + "'");
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        throw Error("cannot start the server '" + program + "'");
    }
    if (child == 0) {
        // Only async-signal-safe calls from here: the console may run other threads.
        ::setsid();
        const pid_t server = ::fork();
        if (server != 0)
            ::_exit(server < 0 ? 127 : 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        if (::chdir(folder.c_str()) != 0)
            FailChild(report[1]);
        ::execv(program.c_str(), argv);
        FailChild(report[1]);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got;
    while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got > 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error("cannot start the server '" + program + "'");
}

void ProcessServer::RequestStop()
{
    for (pid_t pid : Processes()) {
        if (::kill(pid, SIGTERM) != 0 && errno == EPERM)
            throw EAccsessDenied();
    }
}

}  // namespace zelmora::console
