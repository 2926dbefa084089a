#include "server/host/HostCommand.h"

#include "platform/Utf8Text.h"

#include <string_view>

namespace zelmora::host {

namespace {

bool HasSwitch(const std::vector<std::string>& arguments, std::string_view name)
{
    for (const std::string& argument : arguments) {
        if (argument.size() > 1 && std::string_view("-/\\").find(argument.front()) != std::string_view::npos &&
            SameTextNoCase(std::string_view(argument).substr(1), name))
            return true;
    }
    return false;
}

}  // namespace

HostAction ChooseHostAction(const std::vector<std::string>& arguments)
{
    if (HasSwitch(arguments, "INSTALL"))
        return HostAction::Install;
    if (HasSwitch(arguments, "UNINSTALL"))
        return HostAction::Uninstall;
    return HostAction::Serve;
}

}  // namespace zelmora::host
