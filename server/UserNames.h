#pragma once

#include <string>

namespace zelmora {

// A user's names as his pages show them.
struct TUserNames {
    std::string first;
    std::string last;
    std::string patronymic;
};

}  // namespace zelmora
