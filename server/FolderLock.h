#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

namespace zelmora {

// The mark of a server serving a program folder: the file data/relaybrook.lock, write-locked (an
// fcntl lock over the whole file) for as long as the server lives; the system lets the lock go
// when the process ends, however it ends. The file says, in lines "pid=<process>" and
// "runs=<runs in progress>", who serves and how many examinees are in a test, so that the
// console knows what it would stop and a second server never serves the same folder.
//
// Thread-safe.
class TFolderLock {
public:
    // Takes the lock of the folder's data folder `dataFolder`. Raises EServerNotStarted naming the
    // process that holds it when another server serves the folder, ECausedError when the file
    // cannot be opened or locked.
    explicit TFolderLock(const std::filesystem::path& dataFolder);
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();

    // Writes the number of runs in progress when it changed.
    void SetRuns(std::size_t runs);

    static constexpr const char* kFileName = "relaybrook.lock";

private:
    void Write();

    std::filesystem::path file_;
    int fd_ = -1;
    std::mutex mutex_;
    std::size_t runs_ = 0;
};

}  // namespace zelmora
