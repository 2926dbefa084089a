/*
 * Keeps one process-wide path for the working folder and does the file-system chores around it:
 * claiming a fresh folder, emptying a folder by mask and finding unused file names.
 * CreateTempFolder has to run before the one-argument MakeTempFileName, which looks in the stored
 * folder. A clash of random names is met by drawing again.
 */
#include "model/WorkFolder.h"

#include "model/Tools.h"

#include "platform/Errors.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

fs::path& WorkFolderPath()
{
    static fs::path path;
    return path;
}

bool MatchesMask(const std::string& name, std::string_view mask)
{
    // fnmatch would ask for a real dot in "*.*" and so miss a file named "readme"; with this
    // shortcut both masks match it.
    if (mask == "*.*" || mask == "*")
        return true;
    return ::fnmatch(std::string(mask).c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace

const fs::path& WorkFolder() { return WorkFolderPath(); }

fs::path MakeTempFolder()
{
    // A clash with an existing name only costs another draw; a few hundred clashes in a row mean
    // the temporary folder itself is unusable.
    constexpr int kAttempts = 256;
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (!error) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            fs::path candidate = base / (RandomName() + ".tmp");
            if (::mkdir(candidate.c_str(), 0700) == 0)
                return candidate;
            // Another error, such as missing rights or a full disk, would not go away with a new
            // name.
            if (errno != EEXIST)
                break;
        }
    }
    throw Error("Не удается создать папку для временных файлов\r\n"
                "Дальнейшая работа программы будет нестабильной");
}

void CreateTempFolder() { WorkFolderPath() = MakeTempFolder(); }

void ClearFolder(const fs::path& folder, std::string_view mask)
{
    // Collected first: removing entries while a directory is being read skips some of them.
    std::vector<fs::directory_entry> matching;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (MatchesMask(it->path().filename().string(), mask))
            matching.push_back(*it);
    for (const fs::directory_entry& entry : matching) {
        std::error_code ignored;
        // is_directory follows links, so a link to a folder passes it too; the is_symlink test
        // sends such a link to plain removal and keeps the recursion out of its target.
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
            ClearFolder(entry.path(), "*.*");
            fs::remove(entry.path(), ignored);
        } else {
            fs::remove(entry.path(), ignored);
        }
    }
}

std::string MakeTempFileName(std::string_view extension) { return MakeTempFileName(WorkFolder(), extension); }

std::string MakeTempFileName(const fs::path& folder, std::string_view extension)
{
    for (;;) {
        std::string name = RandomName() + std::string(extension);
        std::error_code error;
        // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
        // Nothing is created here.
        if (!fs::exists(fs::symlink_status(folder / name, error)))
            return name;
    }
}

}  // namespace zelmora
