#include "server/CrLfText.h"

namespace zelmora {

std::string WithCrLfLineEnds(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            result += "\r\n";
        } else {
            result += c;
        }
    }
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        result += "\r\n";
    return result;
}

}  // namespace zelmora
