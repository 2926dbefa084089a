/*
 * Turns the command line into one action, and a refused one into the text that explains it. Both
 * functions read arguments through ReadSwitch, so the choice and the usage text agree on what is
 * known. Nothing is kept between calls.
 */
#include "server/host/HostCommand.h"

#include "platform/Utf8Text.h"

#include <optional>
#include <string_view>

namespace zelmora::host {

namespace {

enum class Switch { Install, Uninstall, Silent };

std::optional<Switch> ReadSwitch(std::string_view argument)
{
    // One leading mark is dropped, no more: "/install" becomes "install" and matches, while
    // "--install" leaves "-install" and is unknown.
    if (!argument.empty() && std::string_view("-/\\").find(argument.front()) != std::string_view::npos)
        argument.remove_prefix(1);
    for (const auto& [name, value] : {std::pair{"INSTALL", Switch::Install}, std::pair{"UNINSTALL", Switch::Uninstall},
                                      std::pair{"SILENT", Switch::Silent}}) {
        if (SameTextNoCase(argument, name))
            return value;
    }
    return std::nullopt;
}

}  // namespace

HostAction ChooseHostAction(const std::vector<std::string>& arguments)
{
    bool install = false;
    bool uninstall = false;
    for (const std::string& argument : arguments) {
        const std::optional<Switch> given = ReadSwitch(argument);
        // One unknown argument refuses the whole line, even after a valid switch: INSTALL followed
        // by "x" installs nothing.
        if (!given)
            return HostAction::Refuse;
        install = install || *given == Switch::Install;
        uninstall = uninstall || *given == Switch::Uninstall;
    }
    if (install)
        return HostAction::Install;
    if (uninstall)
        return HostAction::Uninstall;
    // Getting here with arguments means that SILENT was the only switch given, which names no
    // action and so must not start the server.
    return arguments.empty() ? HostAction::Serve : HostAction::Refuse;
}

std::string HostUsage(const std::vector<std::string>& arguments)
{
    std::string unknown;
    for (const std::string& argument : arguments) {
        if (!ReadSwitch(argument)) {
            unknown = argument;
            break;
        }
    }
    std::string text = unknown.empty() && !arguments.empty()
                           ? "relaybrook: ключ SILENT пишется только вместе с INSTALL или UNINSTALL.\n"
                           : "relaybrook: неизвестный аргумент «" + unknown + "»; сервер не запущен.\n";
    return text +
           "Использование: relaybrook [INSTALL | UNINSTALL]\n"
           "  без аргументов  запускает сервер тестирования в этом окне; Ctrl+C останавливает его;\n"
           "  INSTALL         устанавливает службу ZelmoraServer (systemd) для папки этой программы;\n"
           "  UNINSTALL       отключает и удаляет службу.\n"
           "Ключ можно писать любыми буквами и с «-» или «/» впереди: relaybrook -install.\n";
}

}  // namespace zelmora::host
