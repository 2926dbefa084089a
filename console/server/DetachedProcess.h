#pragma once

#include "console/server/ServerAccount.h"

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zelmora::console {

// What a program started apart from the console is given.
struct DetachedStart {
    std::filesystem::path Program;
    std::filesystem::path WorkingFolder;
    // Added to the console's environment, or replacing its variables of the same name.
    std::map<std::string, std::string> Environment;
    // Its standard output and errors are appended here, a file with the access of the programs'
    // own files in its folder; its input is empty.
    std::filesystem::path Output;
    // The account it runs as (the console must be root); nothing: the console's own. The output
    // file, when the console makes it, becomes that account's.
    std::optional<TServerAccount> Account;
};

// Starts the program in a session of its own and not as the console's child, so that it outlives
// the console and leaves no zombie behind. Returns its process id; raises Error when it cannot be
// run or its output file cannot be opened.
pid_t StartDetached(const DetachedStart& start);

}  // namespace zelmora::console
