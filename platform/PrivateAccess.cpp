/*
 * Sets the access modes of files and folders, choosing between private and shared by the
 * set-group-ID bit of the folder that holds them. RestrictAccessBelow and ShareWithGroup both walk
 * a tree through ForEachBelow, which changes a folder before its contents. RestrictAccess relies
 * on that order, as it reads an entry's mode off the parent, which must have its own mode by then.
 * ShareWithGroup sets the shared modes outright, whatever the parent has.
 */
#include "platform/PrivateAccess.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

constexpr fs::perms kOwnerFile = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kOwnerFolder = fs::perms::owner_all;
constexpr fs::perms kSharedFile = kOwnerFile | fs::perms::group_read | fs::perms::group_write;
constexpr fs::perms kSharedFolder = kOwnerFolder | fs::perms::group_all | fs::perms::set_gid;

// Links are followed here, so a linked folder counts by its target. A path that is missing,
// unreadable or no folder counts as not shared, which gives the narrower mode.
bool Shared(const fs::path& folder)
{
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    return !error && fs::is_directory(status) && (status.permissions() & fs::perms::set_gid) != fs::perms::none;
}

[[noreturn]] void CannotRestrict(const fs::path& path, const std::string& cause)
{
    throw Error("cannot restrict the access to '" + path.string() + "': " + cause);
}

void SetMode(const fs::path& path, const fs::file_status& status, fs::perms mode)
{
    if (status.permissions() == mode)
        return;
    std::error_code error;
    fs::permissions(path, mode, fs::perm_options::replace, error);
    if (!error)
        return;
    // Judged by the mode found before the failed change: a file of another owner at 0640 is
    // accepted, one at 0644 raises the error, and so does any cause other than a lack of
    // ownership.
    const bool othersKeptOut = (status.permissions() & fs::perms::others_all) == fs::perms::none;
    if (!(othersKeptOut && error == std::errc::operation_not_permitted))
        CannotRestrict(path, error.message());
}

// Calls `change` for the folder and then for everything below it, links not followed; a folder
// that cannot be read raises Error "cannot <what> '<folder>': <cause>".
template <typename Change>
void ForEachBelow(const fs::path& folder, const char* what, Change change)
{
    change(folder);
    std::error_code error;
    // Opened only after the folder itself was changed, so the listing is made under the new mode;
    // subfolders likewise are changed before the walk descends into them.
    fs::recursive_directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error))
        change(it->path());
    if (error)
        throw Error(std::string("cannot ") + what + " '" + folder.string() + "': " + error.message());
}

}  // namespace

fs::perms PrivateFileMode(const fs::path& folder) { return Shared(folder) ? kSharedFile : kOwnerFile; }

fs::perms PrivateFolderMode(const fs::path& parent) { return Shared(parent) ? kSharedFolder : kOwnerFolder; }

void RestrictAccess(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    switch (status.type()) {
    case fs::file_type::regular:
        SetMode(path, status, PrivateFileMode(path.parent_path()));
        break;
    case fs::file_type::directory:
        SetMode(path, status, PrivateFolderMode(path.parent_path()));
        break;
    // A status that could not be read ends here too, as it has neither of the types above.
    default:
        break;
    }
}

void RestrictAccessBelow(const fs::path& folder)
{
    ForEachBelow(folder, "restrict the access to", RestrictAccess);
}

void ShareWithGroup(const fs::path& folder, uid_t owner, gid_t group)
{
    const auto share = [&](const fs::path& path) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        // Sockets, devices and entries that have vanished since the listing are passed over as
        // well.
        if (error || fs::is_symlink(status) || !(fs::is_directory(status) || fs::is_regular_file(status)))
            return;
        if (::lchown(path.c_str(), owner, group) != 0)
            throw Error("cannot hand '" + path.string() + "' to the server's account: " + std::strerror(errno));
        // After the owner: a change of owner clears the set-group-ID bit.
        fs::permissions(path, fs::is_directory(status) ? kSharedFolder : kSharedFile, fs::perm_options::replace, error);
        if (error)
            throw Error("cannot share '" + path.string() + "' with the server's group: " + error.message());
    };
    ForEachBelow(folder, "share with the server's group", share);
}

}  // namespace zelmora
