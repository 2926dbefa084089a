/*
 * Decides which account a server started by the console must take, by comparing the owner of the
 * data folder with the console's effective user. When they differ and the console is root, the
 * result carries the owner's user id, the folder's group and the groups GroupsOf collects.
 */
#include "console/server/ServerAccount.h"

#include "console/server/ServerErrors.h"
#include "platform/ProgramFolder.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace zelmora::console {

namespace {

// The account's name, or its number when it has none.
std::string AccountName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(uid);
}

// An account without a passwd entry gets just its own group, since the group lookup needs a name.
std::vector<gid_t> GroupsOf(uid_t uid, gid_t own)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {own};
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // When 64 entries are too few, getgrouplist fails and puts the needed number in count, say 70,
    // so the second call has room.
    if (::getgrouplist(found->pw_name, own, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(found->pw_name, own, groups.data(), &count) < 0)
            return {own};
    }
    groups.resize(static_cast<std::size_t>(count));
    // Moves the own group to the front without a duplicate: {27, 100} with own 100 becomes {100,
    // 27}.
    std::erase(groups, own);
    groups.insert(groups.begin(), own);
    return groups;
}

}  // namespace

std::optional<TServerAccount> ServerStartAccount(const std::filesystem::path& programFolder,
                                                 const std::filesystem::path& serverExe)
{
    const std::filesystem::path data = programFolder / folders::kData;
    struct stat status{};
    if (::stat(data.c_str(), &status) != 0)
        return std::nullopt;
    const uid_t console = ::geteuid();
    if (status.st_uid == console)
        return std::nullopt;
    if (console != 0)
        throw EServerAccount(data, AccountName(status.st_uid), AccountName(console), serverExe);
    return TServerAccount{status.st_uid, status.st_gid, GroupsOf(status.st_uid, status.st_gid)};
}

}  // namespace zelmora::console
