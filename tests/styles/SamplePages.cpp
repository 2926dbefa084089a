/*
 * Renders sample files or page XML given as text through one shared renderer and parses the HTML
 * for the tests. Both ways end in the same check, which turns the messages of the render just
 * finished into test failures; it has to run before the next render clears them.
 */
#include "tests/styles/SamplePages.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zelmora::testing {

namespace {

HtmlPage Checked(const std::string& html)
{
    // These failures are not fatal, so the page is still parsed and the caller's own checks run as
    // well.
    for (const auto& message : DefaultStyle().Messages())
        ADD_FAILURE() << "style sheet message: " << message;
    return HtmlPage(html);
}

}  // namespace

StyleRenderer& DefaultStyle()
{
    static StyleRenderer style(std::filesystem::path(ZELMORA_SOURCE_DIR) /
                               "data/Programs/XSLStyles/server/default/default-style.xsl");
    return style;
}

HtmlPage RenderSample(std::string_view name, const StyleRenderer::Params& params)
{
    return Checked(DefaultStyle().RenderFile(FixturePath("pages/" + std::string(name) + ".xml"), params));
}

HtmlPage RenderPageXml(std::string_view xml, const StyleRenderer::Params& params)
{
    return Checked(DefaultStyle().RenderText(xml, params));
}

std::vector<std::string> SampleNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath("pages")))
        if (entry.path().extension() == ".xml")
            names.push_back(entry.path().stem().string());
    // Directory iteration has no defined order; sorting keeps the order of the generated tests
    // stable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zelmora::testing
