/*
 * Finds the program folder and builds paths in it. The environment and the link to the running
 * executable are read again on each call that needs them, so no result is cached.
 */
#include "platform/ProgramFolder.h"

#include "platform/Errors.h"

#include <cstdlib>
#include <system_error>

namespace zelmora {

namespace {

std::filesystem::path ExecutableFolder()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Error("cannot find the program folder: " + error.message());
    return executable.parent_path();
}

}  // namespace

std::filesystem::path ProgramFolder()
{
    // An empty value counts as unset, and a relative one is resolved against the current working
    // directory.
    if (const char* home = std::getenv("ZELMORA_HOME"); home != nullptr && *home != '\0')
        return std::filesystem::absolute(home).lexically_normal();
    return ExecutableFolder();
}

std::filesystem::path ProgramPath(std::string_view relative)
{
    return (ProgramFolder() / std::filesystem::path(relative)).lexically_normal();
}

std::filesystem::path ProgramFile(std::string_view name)
{
    const std::filesystem::path inFolder = ProgramFolder() / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(inFolder, error))
        return inFolder;
    // Returned without a check that the file exists.
    return ExecutableFolder() / name;
}

}  // namespace zelmora
