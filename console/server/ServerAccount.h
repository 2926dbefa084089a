#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace zelmora::console {

// An account a server started by the console takes before it runs.
struct TServerAccount {
    uid_t Uid = 0;
    gid_t Gid = 0;
    // Its groups, its own group first.
    std::vector<gid_t> Groups;
};

// The account a server the console starts on `programFolder` must run as: the one that owns the
// folder's data/ (the server's own account in a folder readied for the service), so that what the
// server writes there stays that account's. Nothing when the console's account is that one, or
// the folder has no data/ yet. Raises EServerAccount, saying what to do instead, when the console
// runs as another account and is not root, which alone may start a program as another account.
std::optional<TServerAccount> ServerStartAccount(const std::filesystem::path& programFolder,
                                                 const std::filesystem::path& serverExe);

}  // namespace zelmora::console
