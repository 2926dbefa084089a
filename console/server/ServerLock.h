#pragma once

#include "console/server/FileDescriptor.h"

#include <sys/types.h>

#include <filesystem>

namespace zelmora::console {

// The file through which a running relaybrook claims its program folder: it holds a write lock on
// the whole file for its whole life and keeps the lines "pid=..." and "runs=..." in it.
std::filesystem::path ServerLockFile(const std::filesystem::path& programFolder);

// What the lock file tells about the folder's server at one moment.
struct ServerLockState {
    // A process holds the lock: the folder's server runs.
    bool Held = false;
    // The holder as the lock reports it; zero or less when it is out of this console's sight.
    pid_t Pid = 0;
    // Examinees in a test, as the server last wrote it; zero when the lock is not held.
    int Runs = 0;
};

// Reads the lock of `lockFile`; a missing file is a folder no server runs. Raises
// EServerStateUnknown when the file is there but cannot be read.
ServerLockState ReadServerLock(const std::filesystem::path& lockFile);

// Holds the folder's lock on the console's behalf, so that no server starts on the folder while
// its data is worked on; the lock goes with the object. The lock file is made when it is missing.
// Raises EServerRunning when a server holds it, EFolderNotClaimed when the file can be neither
// made nor opened. A program folder without a data folder (no database either) is not held.
class ServerLockHold {
public:
    explicit ServerLockHold(const std::filesystem::path& lockFile);

    bool Holds() const { return file_.Open(); }

private:
    FileDescriptor file_;
};

}  // namespace zelmora::console
