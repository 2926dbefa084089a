#include "platform/ProgramFolder.h"

#include "platform/Errors.h"

#include <cstdlib>
#include <system_error>

namespace zelmora {

std::filesystem::path ProgramFolder()
{
    if (const char* home = std::getenv("ZELMORA_HOME"); home != nullptr && *home != '\0')
        return std::filesystem::absolute(home).lexically_normal();
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Error("cannot find the program folder: " + error.message());
    return executable.parent_path();
}

std::filesystem::path ProgramPath(std::string_view relative)
{
    return (ProgramFolder() / std::filesystem::path(relative)).lexically_normal();
}

}  // namespace zelmora
