#pragma once

#include "model/MarkProfile.h"
#include "profiles/ViewProfile.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace zelmora {

class TServerLog;
class TTestParserObj;

// The profile files that a Tests row names. The names come from the database: only a plain file
// name is looked up in its folder (without regard to letter case), and a name that is not one,
// a missing file or one that does not read gives the fallback instead of an error, so that a run
// or a report never fails over its profile. Why a file that is there does not read goes to `log`.

// The view profile, or the defaults.
TViewProfile ReadViewProfile(const std::filesystem::path& folder, std::string_view name, TServerLog& log);

// The mark profile, or none (null).
std::unique_ptr<TMarkProfile> ReadMarkProfile(const TTestParserObj& parser, const std::filesystem::path& folder,
                                              std::string_view name, TServerLog& log);

}  // namespace zelmora
