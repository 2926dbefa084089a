#include "server/ViewProfileMap.h"

#include "platform/Utf8Text.h"
#include "server/ProfileFiles.h"
#include "server/ServerLog.h"

#include <ostream>

namespace zelmora {

namespace {

TResultVisibility Load(const std::filesystem::path& folder, std::string_view name)
{
    if (name.size() < 4 || !SameTextNoCase(name.substr(name.size() - 4), ".xml"))
        return TResultVisibility::Full;
    // A profile that does not load has the defaults, which show results and reports. Why it does
    // not is logged when its test starts or its report is shown, not on every list of results.
    std::ostream nowhere(nullptr);
    TServerLog quiet(nowhere);
    const TViewProfile profile = ReadViewProfile(folder, name, quiet);
    if (!profile.ShowResults)
        return TResultVisibility::Hidden;
    return profile.ShowReport ? TResultVisibility::Full : TResultVisibility::NoReport;
}

}  // namespace

TViewProfileMap::TViewProfileMap(std::filesystem::path folder) : folder_(std::move(folder)) {}

TResultVisibility TViewProfileMap::Visibility(std::string_view profileName)
{
    const std::string key = LowerText(profileName);
    if (const auto known = known_.find(key); known != known_.end())
        return known->second;
    const TResultVisibility visibility = Load(folder_, profileName);
    known_.emplace(key, visibility);
    return visibility;
}

}  // namespace zelmora
