#include "model/archive/WorkingFolder.h"

#include "model/Tools.h"
#include "model/WorkFolder.h"

#include "platform/Errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace zelmora {

namespace fs = std::filesystem;

WorkingFolder::WorkingFolder()
{
    // A clash only costs another draw; hundreds in a row mean the temporary folder is unusable.
    constexpr int kAttempts = 256;
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (!error) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            fs::path candidate = base / (RandomName() + ".tmp");
            // Claimed by creating it, so no other process can hand us a folder it prepared.
            if (::mkdir(candidate.c_str(), 0700) == 0) {
                path_ = std::move(candidate);
                return;
            }
            if (errno != EEXIST)
                break;
        }
    }
    throw Error("Не удается создать папку для временных файлов\r\n"
                "Дальнейшая работа программы будет нестабильной");
}

WorkingFolder::~WorkingFolder()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WorkingFolder::Clear() const { ClearFolder(path_, "*.*"); }

}  // namespace zelmora
