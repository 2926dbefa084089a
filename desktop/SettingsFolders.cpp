/*
 * Finds or makes a program's per-user config and data folders through MakeUserFolder, and falls
 * back to the program folder for both when one of them is not to be had.
 */
#include "desktop/SettingsFolders.h"

#include "platform/ProgramFolder.h"

#include <QStandardPaths>

#include <optional>
#include <system_error>

namespace zelmora {

namespace {

std::optional<std::filesystem::path> MakeUserFolder(QStandardPaths::StandardLocation location,
                                                    std::string_view programName)
{
    const QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        return std::nullopt;
    const std::filesystem::path folder =
        std::filesystem::path(base.toStdString()) / "Olmirex" / "Zelmora" / "1.1" / programName;
    std::error_code error;
    // The error code keeps a failure from throwing. What counts is whether the folder is there
    // afterwards, so one that already existed passes too.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

}  // namespace

SettingsFolders UserSettingsFolders(std::string_view programName)
{
    const auto config = MakeUserFolder(QStandardPaths::GenericConfigLocation, programName);
    const auto data = MakeUserFolder(QStandardPaths::GenericDataLocation, programName);
    if (config && data)
        return {*config, *data};
    return {ProgramFolder(), ProgramFolder()};
}

}  // namespace zelmora
