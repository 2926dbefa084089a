/*
 * Claims a data folder for one server process through an fcntl lock on a file inside it, and
 * publishes that process's id and run count in the same file. The constructor opens, locks,
 * restricts access and only then writes, so a server that finds the folder taken leaves the
 * holder's text untouched. The descriptor stays open for the object's whole life, because closing
 * it gives the lock up.
 */
#include "server/FolderLock.h"

#include "platform/FileCause.h"
#include "platform/PrivateAccess.h"
#include "server/ServerNotStarted.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zelmora {

namespace {

ECausedError LockError(const std::string& verb, const std::filesystem::path& file, int error)
{
    return ECausedError(CauseOf(std::error_code(error, std::generic_category())),
                        "cannot " + verb + " '" + file.string() + "': " + std::strerror(error), file.string());
}

}  // namespace

TFolderLock::TFolderLock(const std::filesystem::path& dataFolder) : file_(dataFolder / kFileName)
{
    std::error_code ignored;
    // A failure is not reported here: if the folder is still missing, the open below fails and its
    // error names the file.
    std::filesystem::create_directories(dataFolder, ignored);
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw LockError("open", file_, errno);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_SETLK, &lock) != 0) {
        // Saved at once, since the F_GETLK and close calls below may overwrite errno.
        const int error = errno;
        struct flock holder{};
        holder.l_type = F_WRLCK;
        holder.l_whence = SEEK_SET;
        // The holder may let go between the two fcntl calls; F_GETLK then answers F_UNLCK and the
        // message names no process.
        const bool known = ::fcntl(fd_, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
        ::close(fd_);
        fd_ = -1;
        // POSIX lets a lock conflict be reported as either value; other errors are failures of the
        // lock call itself.
        if (error == EACCES || error == EAGAIN) {
            const std::string process = known ? " (процесс " + std::to_string(holder.l_pid) + ")" : std::string();
            throw EServerNotStarted("Сервер не запущен: папку данных «" + dataFolder.string() +
                                    "» уже обслуживает другой сервер тестирования" + process +
                                    ". Остановите его или запустите этот сервер для другой папки программы.\n"
                                    "another server serves the program folder of '" + dataFolder.string() + "'" +
                                    (known ? " (process " + std::to_string(holder.l_pid) + ")" : std::string()));
        }
        throw LockError("lock", file_, error);
    }
    RestrictAccess(file_);
    Write();
}

TFolderLock::~TFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TFolderLock::SetRuns(std::size_t runs)
{
    const std::lock_guard lock(mutex_);
    if (runs == runs_)
        return;
    runs_ = runs;
    Write();
}

void TFolderLock::Write()
{
    // Going from runs=10 to runs=9 makes the text one byte shorter; the cut removes the old last
    // byte.
    const std::string text = "pid=" + std::to_string(::getpid()) + "\nruns=" + std::to_string(runs_) + "\n";
    // One small write at the start of the file, then the rest cut off: a reader sees whole lines.
    if (::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)!::ftruncate(fd_, static_cast<off_t>(text.size()));
}

}  // namespace zelmora
