#pragma once

#include "platform/Errors.h"

#include <filesystem>
#include <sys/types.h>

namespace zelmora {

// The database file has been removed, or another file has been put in its place, since the
// program opened it: the message names the file and says what to do.
class EDatabaseFileChanged : public Error {
public:
    using Error::Error;
};

// The database file a program opened, as the file system knew it then. Another program may
// remove the file or put another in its place (a backup copied back) while the program runs; its
// connections would still read and write the unlinked file, and everything written there would be
// lost. Check() notices that before anything is written through them. Thread-safe: it only reads.
class TDatabaseFile {
public:
    // Takes the identity of the file as it is now.
    explicit TDatabaseFile(std::filesystem::path file);

    // Raises EDatabaseFileChanged, naming the file, when it is gone or is no longer the file
    // that was opened.
    void Check() const;

    const std::filesystem::path& Path() const { return file_; }

private:
    std::filesystem::path file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace zelmora
