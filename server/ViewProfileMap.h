#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zelmora {

// What a result may show, as its test's view profile says.
enum class TResultVisibility {
    Full = 0,        // listed, report available
    NoReport = 1,    // listed without its report
    Hidden = 2,      // not listed
};

// The view profiles of the profile folder, each read at most once; names are looked up without
// regard to case. A name that is not a loadable "*.xml" file there reads as Full.
class TViewProfileMap {
public:
    explicit TViewProfileMap(std::filesystem::path folder);

    TResultVisibility Visibility(std::string_view profileName);

private:
    std::filesystem::path folder_;
    std::map<std::string, TResultVisibility> known_;  // by lower-cased name
};

}  // namespace zelmora
