#pragma once

#include "print/PrintContent.h"

#include <string>

namespace zelmora::print {

// The words of laid-out print content as UTF-8 text: a line per paragraph and per line break, a
// table row per line with its cells separated by tabs; pictures leave nothing.
std::string WritePlainText(const PrintContent& content);

}  // namespace zelmora::print
