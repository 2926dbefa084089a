#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora::http {

// Name and value pairs in the order they were sent or set; a name may repeat.
using FieldList = std::vector<std::pair<std::string, std::string>>;

// Whether two header names are the same, ASCII letter case ignored.
bool SameHeaderName(std::string_view a, std::string_view b);

// The value of the first header field of that name, or nothing.
std::optional<std::string> HeaderValueIn(const FieldList& headers, std::string_view name);

}  // namespace zelmora::http
