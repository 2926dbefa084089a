/*
 * Finds the numbers of the service's group and user, creating either one when the system has none.
 * ProvideId asks getent, runs the given command if the name is absent, and asks again;
 * ProvideServiceAccount does this for the group and then for the user.
 */
#include "server/host/ServiceAccount.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <charconv>
#include <optional>
#include <vector>

namespace zelmora::host {

namespace {

// getent's status for a name that its database does not hold.
constexpr int kNotFound = 2;

// The number of an entry of "passwd" or "group" (its third field), or none when there is none.
std::optional<unsigned> LookUpId(const CommandRunner& run, const char* database, std::string_view name)
{
    const std::vector<std::string> command{"getent", database, std::string(name)};
    // Status 2 is accepted along with success, because a missing name is an answer that leads to
    // creation.
    const CommandResult result = RunChecked(run, command, {kNotFound});
    if (result.Status == kNotFound)
        return std::nullopt;
    // A line "zelmora:x:998:998::/:" splits at the colons, and field 2 gives 998.
    const std::vector<std::string> fields = SplitText(Trim(result.Output), ':');
    unsigned id = 0;
    if (fields.size() < 3 || fields[0] != name ||
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), id).ec != std::errc())
        throw Error("cannot read the answer of '" + CommandLine(command) + "': " + Trim(result.Output));
    return id;
}

unsigned ProvideId(const CommandRunner& run, const char* database, std::string_view name,
                   const std::vector<std::string>& make)
{
    if (const std::optional<unsigned> id = LookUpId(run, database, name))
        return *id;
    RunChecked(run, make);
    // The creating command is not asked which number it chose, so the database is read a second
    // time.
    if (const std::optional<unsigned> id = LookUpId(run, database, name))
        return *id;
    throw Error("cannot find '" + std::string(name) + "' after '" + CommandLine(make) + "'");
}

}  // namespace

ServiceAccount ProvideServiceAccount(const CommandRunner& run)
{
    const std::string name(kServiceAccount);
    ServiceAccount account;
    account.Name = name;
    // The group comes first because useradd is given it with --gid and needs it to exist.
    account.Gid = ProvideId(run, "group", name, {"groupadd", "--system", name});
    account.Uid = ProvideId(run, "passwd", name,
                            {"useradd", "--system", "--gid", name, "--no-create-home", "--home-dir", "/nonexistent",
                             "--shell", "/usr/sbin/nologin", "--comment", "Zelmora test server", name});
    return account;
}

}  // namespace zelmora::host
