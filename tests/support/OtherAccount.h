#pragma once

#include <filesystem>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace zelmora::testing {

// Accounts of the machine that no test owns: numbers without a name, so nothing is added to the
// system. Only root may act as them.
inline constexpr uid_t kServerUid = 64'901;
inline constexpr gid_t kServerGid = 64'901;
inline constexpr uid_t kMemberUid = 64'902;
inline constexpr uid_t kStrangerUid = 64'903;

bool RunningAsRoot();

// Runs `work` in a child process that has the account `uid` with the groups `groups` (the first is
// its own group; none: a group of the uid's number) and returns the child's exit status (`work`'s
// result, 255 when it raised, 254 when the account could not be taken). The child copies this
// process, so call it while no other thread runs.
int RunAs(uid_t uid, const std::vector<gid_t>& groups, const std::function<int()>& work);

// Whether the account can open the path for reading: a file's bytes, a folder's list of names.
bool CanRead(const std::filesystem::path& path, uid_t uid, const std::vector<gid_t>& groups = {});

// The permission bits of a path, the set-group-ID bit among them; a link is not followed.
unsigned ModeOf(const std::filesystem::path& path);

// Lets every account walk through the folder and the folders above it that the tests made, so
// that only the modes of what lies in it decide who reads it.
void OpenForPassage(const std::filesystem::path& folder);

}  // namespace zelmora::testing
