#include "console/server/ServerLock.h"

#include "console/server/FileDescriptor.h"
#include "console/server/ServerErrors.h"
#include "platform/PrivateAccess.h"
#include "platform/ProgramFolder.h"

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

// The whole file, as the server locks it.
struct flock WholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

bool Missing(int error) { return error == ENOENT || error == ENOTDIR; }

// The number on the line "<name>=..." of the file's text; nothing while the server is rewriting it.
std::optional<long> NumberLine(std::string_view text, std::string_view name)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == '=') {
            long number = 0;
            const char* first = line.data() + name.size() + 1;
            const auto [rest, error] = std::from_chars(first, line.data() + line.size(), number);
            if (error == std::errc() && rest == line.data() + line.size() && number >= 0)
                return number;
            return std::nullopt;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// The runs the lock's holder wrote. A server that has just taken the lock has not yet replaced
// the lines of the one before it: lines naming another process are not its own.
std::optional<int> ReadRuns(int fd, pid_t holder)
{
    char buffer[256];
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, 0);
    if (got <= 0)
        return std::nullopt;
    const std::string_view text(buffer, static_cast<std::size_t>(got));
    if (holder > 0 && NumberLine(text, "pid") != holder)
        return std::nullopt;
    const std::optional<long> runs = NumberLine(text, "runs");
    if (!runs || *runs > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*runs);
}

}  // namespace

fs::path ServerLockFile(const fs::path& programFolder)
{
    return programFolder / folders::kData / "relaybrook.lock";
}

ServerLockState ReadServerLock(const fs::path& lockFile)
{
    FileDescriptor file(::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (Missing(errno))
            return {};
        throw EServerStateUnknown(lockFile);
    }
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(file.Get(), F_GETLK, &lock) != 0)
        throw EServerStateUnknown(lockFile);
    if (lock.l_type == F_UNLCK)
        return {};

    ServerLockState state{true, lock.l_pid, 0};
    // The server rewrites the lines in place; a read that meets it half done, or before it has
    // written them at all, is tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (const std::optional<int> runs = ReadRuns(file.Get(), lock.l_pid)) {
            state.Runs = *runs;
            break;
        }
        ::usleep(20'000);
    }
    return state;
}

ServerLockHold::ServerLockHold(const fs::path& lockFile)
{
    // The file is made when no server has made it yet: the lock is what keeps a server from
    // starting, whether or not one ever ran here. A file the console may only read takes a read
    // lock, which keeps the server's write lock out all the same.
    short type = F_WRLCK;
    file_.Reset(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC));
    if (!file_.Open() && errno == ENOENT) {
        file_.Reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file_.Open())
            RestrictAccess(lockFile);
        else if (errno == EEXIST)
            file_.Reset(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC));
    }
    if (!file_.Open() && errno == EACCES) {
        file_.Reset(::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC));
        type = F_RDLCK;
    }
    if (!file_.Open()) {
        // No data folder: no database either, and nothing for a server to be kept from.
        if (Missing(errno) && !fs::exists(lockFile.parent_path()))
            return;
        if (ReadServerLock(lockFile).Held)
            throw EServerRunning();
        throw EFolderNotClaimed(lockFile);
    }
    // A lock of the open file itself: the console's other reads of the file, which open and close
    // it, leave it in place, and it conflicts with the server's lock all the same.
    struct flock lock = WholeFile(type);
    if (::fcntl(file_.Get(), F_OFD_SETLK, &lock) != 0) {
        if (errno == EAGAIN || errno == EACCES)
            throw EServerRunning();
        throw EServerStateUnknown(lockFile);
    }
}

}  // namespace zelmora::console
