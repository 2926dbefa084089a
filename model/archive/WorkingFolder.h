#pragma once

#include <filesystem>

namespace zelmora {

// A private folder for an open test's files, made under a fresh random name and removed with
// everything in it when the object goes.
class WorkingFolder {
public:
    // Raises Error with the user's message when no folder can be made.
    WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    ~WorkingFolder();

    const std::filesystem::path& Path() const { return path_; }
    // Deletes every entry; links are removed, never followed.
    void Clear() const;

private:
    std::filesystem::path path_;
};

}  // namespace zelmora
