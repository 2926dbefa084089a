#pragma once

#include <functional>
#include <string>

namespace zelmora::console {

// The first free name made from `base`: its stem (the text before its trailing decimal digits)
// followed by a number that counts up from the base's own number, or from 1 when it has none.
// The number keeps the width of the base's digits ("Группа007" gives "Группа008") and grows past
// any integer type ("99999999999" gives "100000000000"); an empty base gives "1".
std::string FreeName(const std::string& base, const std::function<bool(const std::string& candidate)>& isFree);

}  // namespace zelmora::console
