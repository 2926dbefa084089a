#include "server/ReportFolder.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/PrivateAccess.h"
#include "platform/Random.h"
#include "server/RandomDigits.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

// Removes the pending copy however the naming ends.
class PendingFile {
public:
    explicit PendingFile(fs::path path) : path_(std::move(path)) {}
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { ::unlink(path_.c_str()); }

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

TReportFolder::TReportFolder(fs::path folder) : TReportFolder(std::move(folder), Random::Instance()) {}

TReportFolder::TReportFolder(fs::path folder, Random& random) : folder_(std::move(folder)), random_(random) {}

std::string TReportFolder::WriteNew(int userId, int testId, std::string_view content) const
{
    std::error_code error;
    if (fs::create_directories(folder_, error))
        RestrictAccess(folder_);
    // Written whole under a hidden name first; linking it to its real name then fails rather than
    // replace a report that holds the name already. The link shares the pending file's mode.
    const PendingFile pending(folder_ / (".pending-" + RandomDigits(12, random_) + ".xml"));
    ReplaceFileAtomically(pending.Path(), content);
    RestrictAccess(pending.Path());

    const std::string prefix = std::to_string(userId) + std::to_string(testId);
    for (const int digits : {3, 6}) {
        for (int attempt = 0; attempt < kTriesPerLength; ++attempt) {
            const std::string name = prefix + RandomDigits(digits, random_) + ".xml";
            if (::link(pending.Path().c_str(), (folder_ / name).c_str()) == 0)
                return name;
            if (errno != EEXIST)
                throw Error("cannot write report file '" + (folder_ / name).string() + "': " + std::strerror(errno));
        }
    }
    throw Error("cannot find a free report file name for '" + prefix + "' in '" + folder_.string() + "'");
}

void TReportFolder::Sync() const
{
    // The Reports rows will rely on the new names.
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    // A file system that cannot sync a folder (EINVAL) keeps its names as it can.
    const bool synced = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw Error("cannot sync report folder '" + folder_.string() + "': " + std::strerror(error));
}

void TReportFolder::Remove(const std::string& name) const
{
    std::error_code error;
    fs::remove(folder_ / name, error);
}

}  // namespace zelmora
