#pragma once

#include <filesystem>
#include <map>

namespace zelmora {

// Tells whether anything in a set of folders (their files, not below) has changed since it was
// last asked, through inotify. Where inotify is not available every question answers "changed",
// so a caller that checks its files on a change still sees every change.
// Not thread-safe: the caller serialises its calls.
class FolderWatch {
public:
    FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch();

    // Starts watching a folder; watching one twice is watching it once. A folder removed since
    // (and made again) is watched anew.
    void Add(const std::filesystem::path& folder);
    // True when something in a watched folder changed since the last call (or since it was added),
    // or when the watch cannot tell.
    bool TakeChanges();

private:
    // Drops the folders whose watch ended (removed or moved away).
    void Forget(const char* events, std::size_t size);

    int fd_ = -1;
    bool blind_ = false;
    // Watch descriptor of each watched folder.
    std::map<std::filesystem::path, int> folders_;
};

}  // namespace zelmora
