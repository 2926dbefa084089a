// relaybrook, the test server: with INSTALL or UNINSTALL it writes or removes its systemd unit and
// ends (INSTALL also makes the database when there is none); otherwise it serves in the foreground
// until SIGTERM or SIGINT.
#include "platform/FailureLine.h"
#include "server/ServerNotStarted.h"
#include "server/ServerProgram.h"
#include "server/host/ServiceHost.h"
#include "server/host/SystemCommand.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// ZELMORA_UNIT_FOLDER and ZELMORA_RULE_FOLDER name other folders for the unit and the polkit
// rule than the system's (a packaging root, a trial run).
zelmora::host::ServiceInstaller Installer()
{
    zelmora::host::ServiceInstaller::Folders folders;
    for (const auto& [variable, folder] : {std::pair{"ZELMORA_UNIT_FOLDER", &folders.Units},
                                          std::pair{"ZELMORA_RULE_FOLDER", &folders.Rules}}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            *folder = value;
    }
    return zelmora::host::ServiceInstaller(folders, zelmora::host::RunSystemCommand);
}

}  // namespace

int main(int argc, char** argv)
{
    zelmora::host::ServiceHost host(Installer(), std::cout, std::cerr);
    const auto serve = [&host] {
        try {
            zelmora::TServerProgram program(std::cerr);
            return host.ServeUntilStopped(program.Commands(), program.ServerOptions());
        } catch (const zelmora::EServerNotStarted& error) {
            std::cerr << "relaybrook: " << error.what() << std::endl;
            return 1;
        } catch (const std::exception& error) {
            std::cerr << "relaybrook: "
                      << zelmora::FailureLine("Сервер завершил работу из-за ошибки", error,
                                              "Устраните причину, названную ниже, и запустите сервер снова.")
                      << std::endl;
            return 1;
        }
    };
    const auto prepareFolder = [] { zelmora::TServerProgram::CreateMissingDatabase(zelmora::TSettingsManager()); };
    return host.Run(std::vector<std::string>(argv + 1, argv + argc), serve, prepareFolder);
}
