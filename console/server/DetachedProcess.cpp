#include "console/server/DetachedProcess.h"

#include "console/server/FileDescriptor.h"
#include "platform/Errors.h"
#include "platform/PrivateAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zelmora::console {

namespace {

// What the console's two children tell it through a pipe: the started program's id, or the
// error that stopped it.
struct Report {
    char Kind;  // 'p': Value is the program's id; 'e': Value is errno
    int Value;
};

void Tell(int fd, char kind, int value)
{
    const Report report{kind, value};
    (void)!::write(fd, &report, sizeof report);
}

[[noreturn]] void Fail(int reportFd)
{
    Tell(reportFd, 'e', errno);
    ::_exit(127);
}

// Opens the output for appending. It is one of the folder's own files: made, or set when it is
// this account's, with their access whatever the umask, so that in a folder shared with the
// server's group every administrator's console appends to it; another account's file is left as
// it is. A descriptor, or -1.
int OpenOutput(const std::filesystem::path& file, const std::optional<TServerAccount>& account)
{
    const auto mode = static_cast<mode_t>(PrivateFileMode(file.parent_path()));
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode);
    struct stat status{};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid()) {
        if ((status.st_mode & 07777) != mode)
            (void)::fchmod(fd, mode);
        if (account)
            (void)::fchown(fd, account->Uid, static_cast<gid_t>(-1));
    }
    return fd;
}

std::vector<std::string> Environment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (!changes.contains(text.substr(0, text.find('='))))
            variables.push_back(text);
    }
    for (const auto& [name, value] : changes)
        variables.push_back(name + "=" + value);
    return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t StartDetached(const DetachedStart& start)
{
    const std::string failure = "Не удаётся запустить сервер тестирования «" + start.Program.string() + "»";
    FileDescriptor output(OpenOutput(start.Output, start.Account));
    if (output.Get() < 0)
        throw Error("Не удаётся записать журнал сервера тестирования «" + start.Output.string() + "»");
    FileDescriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    // Everything the children need is made before they fork: the console may run other threads,
    // so they call nothing but async-signal-safe functions.
    std::vector<std::string> arguments{start.Program.string()};
    std::vector<std::string> variables = Environment(start.Environment);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(variables);
    const std::string folder = start.WorkingFolder.string();
    const std::vector<gid_t> groups = start.Account ? start.Account->Groups : std::vector<gid_t>{};

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw Error(failure);
    FileDescriptor reading(pipeEnds[0]);
    FileDescriptor writing(pipeEnds[1]);
    const pid_t child = ::fork();
    if (child < 0)
        throw Error(failure);
    if (child == 0) {
        ::setsid();
        const pid_t program = ::fork();
        if (program != 0) {
            if (program < 0)
                Fail(writing.Get());
            Tell(writing.Get(), 'p', program);
            ::_exit(0);
        }
        if (start.Account && (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(start.Account->Gid) != 0 ||
                              ::setuid(start.Account->Uid) != 0))
            Fail(writing.Get());
        if (::dup2(input.Get(), STDIN_FILENO) < 0 || ::dup2(output.Get(), STDOUT_FILENO) < 0 ||
            ::dup2(output.Get(), STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
            Fail(writing.Get());
        // None of the console's descriptors goes on into the server: each would count against the
        // server's open files for its whole life (and a socket would stay open with it).
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execve(argv[0], argv.data(), envp.data());
        Fail(writing.Get());
    }
    writing.Close();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t program = 0;
    bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    Report report{};
    for (;;) {
        const ssize_t got = ::read(reading.Get(), &report, sizeof report);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof report))
            break;
        if (report.Kind == 'p')
            program = report.Value;
        else
            failed = true;
    }
    if (failed || program <= 0)
        throw Error(failure);
    return program;
}

}  // namespace zelmora::console
