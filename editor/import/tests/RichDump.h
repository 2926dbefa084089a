#pragma once

#include "editor/import/RichData.h"

#include <string>

namespace zelmora::testing {

// Rich-text data as text, one line per item (tables with their cells indented below them), so
// that a test compares a whole document and a difference shows where it is.
std::string DumpRich(const TRichData& data, int indent = 0);

}  // namespace zelmora::testing
