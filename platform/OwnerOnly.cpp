/*
 * Sets a file or folder to its owner-only mode, judging the path itself, so that a link is seen as
 * a link and not as its target.
 */
#include "platform/OwnerOnly.h"

#include "platform/Errors.h"

namespace zelmora {

namespace fs = std::filesystem;

void RestrictToOwner(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    fs::perms mode;
    switch (status.type()) {
    case fs::file_type::regular:
        mode = kOwnerOnlyFile;
        break;
    case fs::file_type::directory:
        mode = kOwnerOnlyFolder;
        break;
    default:
        return;
    }
    // Needs no right to change a path that already has its mode.
    if (status.permissions() == mode)
        return;
    fs::permissions(path, mode, fs::perm_options::replace, error);
    if (error)
        throw Error("cannot restrict the access to '" + path.string() + "': " + error.message());
}

}  // namespace zelmora
