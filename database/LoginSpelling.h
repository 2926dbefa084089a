#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// Why a new login could be taken for another one that looks the same, as the examinee's message
// words it, or empty when it cannot: a login must not hold invisible or format characters (zero
// width spaces, direction marks, spaces other than the plain one, control characters), nor mix
// Latin and Cyrillic letters ("alеx" with a Cyrillic "е"). Logins stored before keep working;
// only a login being registered or given is checked. `login` is UTF-8, trimmed.
std::string LoginSpellingFault(std::string_view login);

}  // namespace zelmora
