/*
 * Cuts a path into two copies that outlive it; "/cache/" gives an empty name.
 */
#include "server/http/DocumentPath.h"

namespace zelmora::http {

DocumentParts SplitDocument(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {std::string(), std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

}  // namespace zelmora::http
