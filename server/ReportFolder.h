#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zelmora {

class Random;

// The report files of recorded runs. A report is named after its user and test: decimal user id,
// decimal test id and three digits drawn for the run, then ".xml" (readers take the name from the
// Reports row and never parse it). A file appears under its name whole or not at all, and never
// replaces another. The folder and its reports are private to the server's
// user and group.
class TReportFolder {
public:
    // The names of files on their way in are drawn from `random`, the programs' one engine unless given.
    explicit TReportFolder(std::filesystem::path folder);
    TReportFolder(std::filesystem::path folder, Random& random);

    // Writes `content` as the report of one run and returns its bare name. The names tried are
    // drawn from the run's user, test and `runMark` (what tells the run from his others), the same
    // ones in the same order at every attempt to store it: a file holding this very report that an
    // attempt cut short left behind (no Reports row names it: `named` says which names a row
    // holds) is taken as it is, so that a run never leaves a second report beside its first. Any
    // other file keeps its name. When the three-digit names of the user and test seem used up,
    // six digits are tried; the search is bounded, and a folder with no free name found raises
    // Error. The content and the name are on the disk only after Sync(), so that one sync serves
    // many reports written together.
    std::string Write(int userId, int testId, std::string_view runMark, std::string_view content,
                      const std::function<bool(const std::string& name)>& named) const;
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
