#pragma once

#include <string_view>

namespace zelmora {

// The current test file schema as the program was built with it: a program folder copied without
// the shared schema folder beside it still opens and saves tests.
std::string_view BuiltInCurrentSchema();

}  // namespace zelmora
