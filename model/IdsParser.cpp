/*
 * Cuts text at spaces in one pass from left to right.
 */
#include "model/IdsParser.h"

namespace zelmora {

std::vector<std::string> TIdsParser::Parse(std::string_view text) const
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        // In "q1  q2" the second space is found at start 3, so nothing is added and the scan goes
        // on at 4.
        if (end > start)
            tokens.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

}  // namespace zelmora
