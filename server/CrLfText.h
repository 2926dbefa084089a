#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// The text as lines ended by carriage return and line feed, the way the server writes every page
// body and report file: a line break of any kind (CR LF, LF, CR) becomes CR LF, and a last line
// without one gets one.
std::string WithCrLfLineEnds(std::string_view text);

}  // namespace zelmora
