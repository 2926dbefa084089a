#pragma once

#include "tests/styles/HtmlPage.h"
#include "tests/styles/StyleRenderer.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::testing {

// The server's default style sheet, loaded once for the whole test run.
StyleRenderer& DefaultStyle();

// Renders the sample tests/fixtures/pages/<name>.xml, or page XML given as text; any message of the
// processor or the style sheet fails the current test.
HtmlPage RenderSample(std::string_view name, const StyleRenderer::Params& params = {});
HtmlPage RenderPageXml(std::string_view xml, const StyleRenderer::Params& params = {});

// Names of every sample page, without ".xml".
std::vector<std::string> SampleNames();

}  // namespace zelmora::testing
