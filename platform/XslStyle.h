#pragma once

#include "platform/XmlDocument.h"

#include <libxslt/xsltInternals.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelmora::xml {

// Parameters handed to a style sheet, in order; every value reaches the sheet as a string.
using XslParams = std::vector<std::pair<std::string, std::string>>;

// Compiles the style sheet in `file` (and what it includes or imports). A missing, malformed or
// invalid sheet raises Error(failure). libxslt's own messages never reach stderr.
std::shared_ptr<xsltStylesheet> CompileStyle(const std::filesystem::path& file, const std::string& failure);

// Sets the parameters on a transformation as quoted literals, so no value is ever read as XPath.
// False when libxslt refuses them.
bool SetQuotedParams(xsltTransformContext* context, const XslParams& params);

// Applies a compiled sheet to `doc` and returns the result tree. The sheet may read files but never
// write one or use the network. Any failure raises Error(failure).
DocPtr ApplyStyle(xsltStylesheet* style, xmlDoc* doc, const XslParams& params, const std::string& failure);

}  // namespace zelmora::xml
