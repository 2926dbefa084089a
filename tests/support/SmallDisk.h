#pragma once

#include <filesystem>
#include <string>

namespace zelmora::testing {

// A small file system of its own mounted on a folder, in a mount namespace of this process alone,
// so that a test or a load run can fill it up as a school server's disk fills. Root mounts it
// directly; another user through a user namespace of his own, where the kernel allows it (only
// before the process starts its first thread). Processes started afterwards see it too.
class SmallDisk {
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk();

    // Mounts a tmpfs of `size` (as mount takes it: "1m", "64m") on the folder, made when missing;
    // empty when mounted, else why it cannot be here.
    std::string Mount(const std::filesystem::path& folder, const std::string& size);
    // Writes a file until no byte more fits.
    void Fill() const;
    // Takes that file away again.
    void Free() const;

private:
    static std::string EnterNamespace();

    std::filesystem::path folder_;
};

}  // namespace zelmora::testing
