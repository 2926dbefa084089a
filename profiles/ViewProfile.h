#pragma once

#include "profiles/ViewSettings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zelmora {

// How a run pages through the test; the numbers are those stored by the console.
enum class TViewRunMode : std::uint8_t {
    Step = 0,
    List = 1,
    StepWithMessages = 2,
};

// Style-sheet parameters as (name, value) pairs, in the order they are passed.
using TXslParams = std::vector<std::pair<std::string, std::string>>;

// How the server presents one test: run mode, skipping, whether results and the protocol are
// shown, and the option groups that the test and report pages' style sheets receive.
class TViewProfile {
public:
    TViewProfile();

    // Reads a profile file; whatever the file does not mention keeps its value. A file that does
    // not parse raises Error "Cannot load Xml File"; one whose root is not `view-profile` raises
    // Error naming the file and its root, and changes nothing.
    void LoadFromFile(const std::filesystem::path& file);
    // Writes the profile as UTF-8 with a byte-order mark, replacing any file there.
    void SaveToFile(const std::filesystem::path& file) const;

    void ReadBaseParams(const xmlNode* element);
    void WriteBaseParams(xmlNode* element) const;

    // "skipbtn", then one parameter per option of the run, end and report groups: "1" or "0".
    TXslParams GetXslParams() const;
    static void AddParams(const TSOViewSettings& group, TXslParams& params);

    TViewRunMode RunMode = TViewRunMode::Step;
    bool AllowQuestionSkip = false;
    bool ShowResults = true;
    bool ShowReport = true;
    TSOViewSettings RunSettings;
    TSOViewSettings EndSettings;
    TSOViewSettings ReportSettings;
};

}  // namespace zelmora
