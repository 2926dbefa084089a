/*
 * Remembers which file a path led to, as the device and inode numbers stat gives, and later
 * compares a fresh stat of the same path with them. The constructor takes the pair once; Check
 * changes nothing and throws when the path is gone, cannot be examined or leads to another pair.
 */
#include "database/DatabaseFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace zelmora {

namespace {

std::string Quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

}  // namespace

TDatabaseFile::TDatabaseFile(std::filesystem::path file) : file_(std::move(file))
{
    // A failed stat raises nothing here: both numbers stay 0, and the failure shows at the next
    // Check.
    struct stat status {};
    if (::stat(file_.c_str(), &status) == 0) {
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
}

void TDatabaseFile::Check() const
{
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0) {
        // ENOTDIR means that a folder of the path is now a plain file, so the file counts as gone.
        // Other errors, such as EACCES, do not tell whether it still exists and get the second
        // message.
        if (errno == ENOENT || errno == ENOTDIR)
            throw EDatabaseFileChanged(
                "Файл базы данных " + Quoted(file_) +
                " удален или перемещен.\r\nРабота с базой данных остановлена, чтобы ничего не было записано "
                "мимо нее: верните файл на место и перезапустите программу.");
        throw EDatabaseFileChanged("Файл базы данных " + Quoted(file_) +
                                   " стал недоступен.\r\nРабота с базой данных остановлена: проверьте права на файл "
                                   "и его папку и перезапустите программу.");
    }
    // An inode number is unique only within its device, so both are compared. Writing into the
    // file in place keeps the pair; renaming a copy over it changes it.
    if (status.st_dev != device_ || status.st_ino != inode_)
        throw EDatabaseFileChanged("Файл базы данных " + Quoted(file_) +
                                   " заменен другим файлом.\r\nРабота с базой данных остановлена, чтобы ничего не "
                                   "было записано в прежний файл: перезапустите программу, чтобы открыть новый.");
}

}  // namespace zelmora
