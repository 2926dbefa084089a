/*
 * Gives a test a disk that really runs full, by mounting a size-limited tmpfs in a private mount
 * namespace. Mount enters the namespace, then records the folder that Fill and Free work in and
 * the destructor detaches. Call Fill and Free only after Mount has returned an empty string.
 */
#include "tests/support/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

namespace zelmora::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFiller = "filler";

// Reads errno, so call it straight after the failing system call.
std::string Cause(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string SmallDisk::EnterNamespace()
{
    // Runs once per process; every later Mount gets the same outcome, a failure included.
    static std::string entered = [] {
        if (::geteuid() != 0) {
            // Read before unshare, since an unmapped user namespace no longer reports the real
            // ids.
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return Cause("no user namespace to mount a file system in");
            // The kernel refuses an unprivileged gid_map until setgroups is denied.
            std::ofstream("/proc/self/setgroups") << "deny";
            // With uid 1000 this writes "0 1000 1": that one user becomes root inside.
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        } else if (::unshare(CLONE_NEWNS) != 0) {
            return Cause("cannot make a mount namespace");
        }
        // Nothing mounted here reaches the rest of the system.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return Cause("cannot make the mounts private");
        return std::string();
    }();
    return entered;
}

std::string SmallDisk::Mount(const fs::path& folder, const std::string& size)
{
    if (std::string why = EnterNamespace(); !why.empty())
        return why;
    std::error_code ignored;
    // A folder that could not be made shows up as the mount's failure below.
    fs::create_directories(folder, ignored);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0700").c_str()) != 0)
        return Cause("cannot mount a tmpfs on '" + folder.string() + "'");
    // Set only on success, so the destructor leaves a failed mount alone.
    folder_ = folder;
    return {};
}

SmallDisk::~SmallDisk()
{
    if (!folder_.empty())
        ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() const
{
    // Appending lets a second Fill go on where the first stopped.
    const int fd = ::open((folder_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(Cause("cannot fill '" + folder_.string() + "'"));
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last few bytes a page would not take.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::Free() const
{
    std::error_code ignored;
    fs::remove(folder_ / kFiller, ignored);
}

}  // namespace zelmora::testing
