#pragma once

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora::testing {

// Turns page documents into HTML with one of the server's style sheets, the way the server calls
// libxslt: parameters passed as quoted string literals, no network, no files written. Every message
// of the processor or of the style sheet is kept, so that a caller can insist on a silent run.
class StyleRenderer {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    explicit StyleRenderer(const std::filesystem::path& styleFile);
    StyleRenderer(const StyleRenderer&) = delete;
    StyleRenderer& operator=(const StyleRenderer&) = delete;
    ~StyleRenderer();

    std::string Render(xmlDoc* page, const Params& params = {});
    std::string RenderFile(const std::filesystem::path& pageFile, const Params& params = {});
    std::string RenderText(std::string_view pageXml, const Params& params = {});

    // Messages of the last Render call (or of loading the style sheet, before the first).
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    static void Collect(void* self, const char* format, ...);

    xsltStylesheetPtr style_ = nullptr;
    std::vector<std::string> messages_;
};

}  // namespace zelmora::testing
