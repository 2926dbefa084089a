#include "server/ProfileFiles.h"

#include "model/TestParserObj.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"

namespace zelmora {

TViewProfile ReadViewProfile(const std::filesystem::path& folder, std::string_view name)
{
    TViewProfile profile;
    if (const auto file = FindInFolderNoCase(folder, name)) {
        TViewProfile loaded;
        try {
            loaded.LoadFromFile(*file);
            profile = std::move(loaded);
        } catch (const Error&) {
            // A file that does not read leaves every default, not half of the file.
        }
    }
    return profile;
}

std::unique_ptr<TMarkProfile> ReadMarkProfile(const TTestParserObj& parser, const std::filesystem::path& folder,
                                              std::string_view name)
{
    const auto file = FindInFolderNoCase(folder, name);
    if (!file)
        return nullptr;
    try {
        return parser.LoadMarkProfile(*file);
    } catch (const Error&) {
        return nullptr;
    }
}

}  // namespace zelmora
