#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

// The preview's form posts: the body as the page sends it, decoded into "name=value" lines, and what
// those lines ask of the run.

// Percent-escapes and "+" decoded, pieces split at "&", the whole read as UTF-8 (a byte that starts
// no valid sequence reads as U+FFFD). An escape cut short by the end of the body counts its missing
// digits as 0, as it counts any character that is no hexadecimal digit. Empty pieces give no line.
std::vector<std::string> DecodePostFields(std::string_view body);

struct TPostedAnswer {
    std::string Question;
    std::string Answer;
    std::string Value;
    bool operator==(const TPostedAnswer&) const = default;
};

enum class TPageCommand { None, Next, Skip };

struct TPost {
    std::vector<TPostedAnswer> Answers;
    // The last of CMD/NEXT and CMD/SKIP wins.
    TPageCommand Command = TPageCommand::None;
};

// Field names are read upper-cased: "ANSW/q" answers q with the value as its answer id and value
// "1", "ANSW/q/a" gives answer a of q the value; every other name but CMD/NEXT and CMD/SKIP is
// ignored.
TPost ReadPost(const std::vector<std::string>& lines);

}  // namespace zelmora::editor
