#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// Splits a reference list of the test file ("q1 q2 7") into its tokens: the separator is the
// space alone, runs of spaces give no empty tokens, tabs and line breaks belong to the tokens.
class TIdsParser {
public:
    std::vector<std::string> Parse(std::string_view text) const;
};

}  // namespace zelmora
