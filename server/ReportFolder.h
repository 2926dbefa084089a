#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelmora {

class Random;

// The report files of recorded runs. A report is named after its user and test: decimal user id,
// decimal test id and three random digits, then ".xml" (readers take the name from the Reports
// row and never parse it). A file appears under its name whole or not at all, and never replaces
// another. The folder and its reports are private to the server's user and group.
class TReportFolder {
public:
    // Names are drawn from `random`, the programs' one engine unless given.
    explicit TReportFolder(std::filesystem::path folder);
    TReportFolder(std::filesystem::path folder, Random& random);

    // Writes `content` under a name that no file holds yet and returns the bare name. When the
    // three-digit names of the user and test seem used up, six random digits are tried; the
    // search is bounded, and a folder with no free name found raises Error. The content and the
    // name are on the disk only after Sync(), so that one sync serves many reports written
    // together.
    std::string WriteNew(int userId, int testId, std::string_view content) const;
    // Makes the reports written so far, and their names, last through a crash. Raises Error when
    // the folder's file system cannot be synced.
    void Sync() const;
    // Removes a report written by WriteNew; a file already gone is no failure.
    void Remove(const std::string& name) const;

    // Draws at each name length before giving up on it.
    static constexpr int kTriesPerLength = 200;

private:
    std::filesystem::path folder_;
    Random& random_;
};

}  // namespace zelmora
