#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace zelmora::console {

// The database file the console opened, as the file system knew it then. Another program may
// remove the file or put another in its place while the console runs; the old connection would
// still read and write the unlinked file, and everything written there would be lost. Check()
// notices that before the console reads or writes through the connection.
class TDatabaseFile {
public:
    // Takes the identity of the file as it is now.
    explicit TDatabaseFile(std::filesystem::path file);

    // Raises Error, naming the file, when it is gone or is no longer the file that was opened.
    void Check() const;

private:
    std::filesystem::path file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The message shown when the database cannot be opened: it names the file and says why, as far as
// the file and the back-end's `detail` tell (missing, not readable, locked, not a database).
std::string OpenFailureText(const std::filesystem::path& file, const std::string& detail);

}  // namespace zelmora::console
