/*
 * Controls the server by running systemctl through the injected runner and reading the text it
 * prints. Every call passes through Systemctl, which turns a non-zero status into an exception, so
 * the state queries can throw as well as the commands. Owns is the exception: it reads the unit
 * file itself and runs nothing. No state is cached, so each question asks systemd anew.
 */
#include "console/server/SystemdServer.h"

#include "console/server/ServerErrors.h"
#include "console/server/SystemctlReason.h"
#include "console/server/UnitProgramFolder.h"
#include "platform/Utf8Text.h"
#include "server/host/ServiceUnit.h"

#include <fstream>
#include <sstream>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

// systemctl words a refusal by polkit or by the bus in these ways.
bool RefusedForRights(const std::string& output)
{
    return output.find("Access denied") != std::string::npos ||
           output.find("authentication required") != std::string::npos ||
           output.find("Authentication is required") != std::string::npos;
}

}  // namespace

SystemdServer::SystemdServer(fs::path programFolder, fs::path unitFolder, CommandRunner runner)
    : programFolder_(std::move(programFolder)), unitFolder_(std::move(unitFolder)), runner_(std::move(runner))
{
}

bool SystemdServer::Owns()
{
    // A unit file that cannot be opened counts as no unit, so the answer is false and not an
    // error.
    std::ifstream unit(unitFolder_ / host::kUnitFileName);
    if (!unit)
        return false;
    std::ostringstream text;
    text << unit.rdbuf();
    const auto folder = UnitProgramFolder(text.str());
    return folder && SameFolder(*folder, programFolder_);
}

bool SystemdServer::Running()
{
    // A unit on its way down still holds the database.
    const std::string state = Property("ActiveState");
    // "inactive", "failed" and an empty answer count as not running.
    return state == "active" || state == "activating" || state == "deactivating" ||
           state == "reloading";
}

// Only the exact word counts; "static" or "enabled-runtime" give false.
bool SystemdServer::AutoStart() { return Property("UnitFileState") == "enabled"; }

void SystemdServer::Start() { Systemctl({"start", std::string(host::kServiceName)}, "запустить"); }

void SystemdServer::RequestStop()
{
    // With --no-block systemctl returns once the stop is queued, so the server may still run
    // afterwards; whoever needs it gone has to poll Running.
    Systemctl({"stop", "--no-block", std::string(host::kServiceName)}, "остановить");
}

std::string SystemdServer::Systemctl(const std::vector<std::string>& arguments, const char* verb)
{
    std::vector<std::string> command{"systemctl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CommandResult result = runner_(command);
    if (result.Status != 0) {
        // Checked first so that a refusal for rights reaches the caller as its own exception type.
        // "Permission denied" is not among these words and ends up in the general Error below.
        if (RefusedForRights(result.Output))
            throw EAccsessDenied();
        // The administrator reads what went wrong and what to do in Russian; systemctl's own words
        // follow for whoever looks into it.
        const std::vector<std::string> said = SplitText(Trim(result.Output), '\n');
        const std::string reason = SystemctlReason(result.Output);
        throw Error("Не удалось " + std::string(verb) + " службу сервера тестирования «" +
                    std::string(host::kServiceName) + "»" + (reason.empty() ? "." : ": " + reason + ".") +
                    (said.empty() || said.front().empty() ? std::string() : "\r\nsystemctl: " + Trim(said.front())));
    }
    return result.Output;
}

// Asks for one property and picks its "name=value" line, so "ActiveState=active" gives "active".
// Without such a line the result is empty, which matches no state the callers look for.
std::string SystemdServer::Property(const char* name)
{
    const std::string output =
        Systemctl({"show", "--property=" + std::string(name), std::string(host::kServiceName)}, "опросить");
    const std::string prefix = std::string(name) + "=";
    for (const std::string& line : SplitText(output, '\n')) {
        const std::string trimmed = Trim(line);
        if (trimmed.starts_with(prefix))
            return trimmed.substr(prefix.size());
    }
    return {};
}

}  // namespace zelmora::console
