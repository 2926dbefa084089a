/*
 * Lets a test running as root ask the kernel what another account may do, by forking a child that
 * takes on that account. CanRead passes its open through RunAs and reads the exit status, after
 * OpenForPassage has cleared the way down to the folder.
 */
#include "tests/support/OtherAccount.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace zelmora::testing {

namespace fs = std::filesystem;

bool RunningAsRoot() { return ::geteuid() == 0; }

int RunAs(uid_t uid, const std::vector<gid_t>& groups, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const gid_t own = groups.empty() ? static_cast<gid_t>(uid) : groups.front();
        // Groups and gid change before the uid, because giving up root's uid also gives up the
        // right to change them.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(own, own, own) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(254);
        int status = 255;
        try {
            status = work();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A signal may interrupt the wait, which then starts again.
        if (errno != EINTR)
            return -1;
    }
    // Only the low 8 bits of the status survive; a child killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CanRead(const fs::path& path, uid_t uid, const std::vector<gid_t>& groups)
{
    return RunAs(uid, groups, [&] {
               const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
               if (fd < 0)
                   return 1;
               ::close(fd);
               return 0;
           }) == 0;
}

unsigned ModeOf(const fs::path& path)
{
    struct stat info{};
    ::lstat(path.c_str(), &info);
    // Drops the file type: a folder's 042750 becomes 02750.
    return info.st_mode & 07777;
}

void OpenForPassage(const fs::path& folder)
{
    const fs::path temporary = fs::temp_directory_path();
    for (fs::path at = folder; !at.empty() && at != temporary && at != at.root_path(); at = at.parent_path())
        fs::permissions(at, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
}

}  // namespace zelmora::testing
