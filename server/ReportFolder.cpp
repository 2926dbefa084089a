#include "server/ReportFolder.h"

#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "platform/PrivateAccess.h"
#include "platform/Random.h"
#include "server/RandomDigits.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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

ECausedError ReportError(const fs::path& file, int error)
{
    return ECausedError(CauseOf(std::error_code(error, std::generic_category())),
                        "cannot write report file '" + file.string() + "': " + std::strerror(error), file.string());
}

// Writes a new file whole, leaving it to the page cache: Sync makes it last.
void WriteUnsynced(const fs::path& file, std::string_view content)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ReportError(file, errno);
    if (!WriteFully(fd, content)) {
        const int error = errno;
        ::close(fd);
        throw ReportError(file, error);
    }
    if (::close(fd) != 0)
        throw ReportError(file, errno);
}

// Whether `file` holds exactly `content`.
bool Holds(const fs::path& file, std::string_view content)
{
    std::error_code error;
    if (fs::file_size(file, error) != content.size() || error)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::string held(content.size(), '\0');
    return in.read(held.data(), static_cast<std::streamsize>(held.size())) && held == content;
}

// The seed of a run's names: FNV-1a of its mark, the same in every build.
std::uint64_t RunSeed(std::string_view mark)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : mark) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

TReportFolder::TReportFolder(fs::path folder) : TReportFolder(std::move(folder), Random::Instance()) {}

TReportFolder::TReportFolder(fs::path folder, Random& random) : folder_(std::move(folder)), random_(random) {}

std::string TReportFolder::Write(int userId, int testId, std::string_view runMark, std::string_view content,
                                 const std::function<bool(const std::string&)>& named) const
{
    std::error_code error;
    if (fs::create_directories(folder_, error))
        RestrictAccess(folder_);
    // Written whole under a hidden name first; linking it to its real name then fails rather than
    // replace a file that holds the name already. The link shares the pending file's mode.
    const PendingFile pending(folder_ / (".pending-" + RandomDigits(12, random_) + ".xml"));
    WriteUnsynced(pending.Path(), content);
    RestrictAccess(pending.Path());

    const std::string prefix = std::to_string(userId) + std::to_string(testId);
    Random names(RunSeed(prefix + "/" + std::string(runMark)));
    for (const int digits : {3, 6}) {
        for (int attempt = 0; attempt < kTriesPerLength; ++attempt) {
            const std::string name = prefix + RandomDigits(digits, names) + ".xml";
            const fs::path file = folder_ / name;
            if (::link(pending.Path().c_str(), file.c_str()) == 0)
                return name;
            if (errno != EEXIST)
                throw ReportError(file, errno);
            // This run's own report, left by an attempt that never wrote its row: taken as it is.
            if (Holds(file, content) && !named(name))
                return name;
        }
    }
    throw Error("cannot find a free report file name for '" + prefix + "' in '" + folder_.string() + "'");
}

void TReportFolder::Sync() const
{
    // The Reports rows will rely on the new files and names. One sync of the folder's file system
    // makes every report written since last for one flush of the disk, where a sync of each file
    // would take one each: a class that ends together is stored in a batch.
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw ECausedError(CauseOf(std::error_code(error, std::generic_category())),
                           "cannot sync report folder '" + folder_.string() + "': " + std::strerror(error),
                           folder_.string());
}

void TReportFolder::Remove(const std::string& name) const
{
    std::error_code error;
    fs::remove(folder_ / name, error);
}

}  // namespace zelmora
