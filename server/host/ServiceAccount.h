#pragma once

#include "server/host/ServiceUnit.h"
#include "server/host/SystemCommand.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace zelmora::host {

struct ServiceAccount {
    std::string Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// Finds the group and the system account "zelmora" through getent, making what is missing with
// groupadd and useradd (no home, no login shell). Raises Error naming the command that failed.
ServiceAccount ProvideServiceAccount(const CommandRunner& run);

}  // namespace zelmora::host
