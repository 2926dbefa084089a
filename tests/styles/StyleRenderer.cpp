/*
 * Loads a style sheet once and applies it to any number of page documents, returning the
 * serialized HTML. While loading or rendering, libxslt's messages are routed to a callback that
 * appends them to the renderer's list, and libxml2's errors are captured beside them. Each render
 * clears that list first, so callers must read it before rendering again. The file and text entry
 * points only parse their input and hand the tree to the common render step.
 */
#include "tests/styles/StyleRenderer.h"

#include "platform/Errors.h"
#include "platform/XmlDocument.h"

#include <libexslt/exslt.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace zelmora::testing {

namespace {

struct ContextDeleter {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};
struct PrefsDeleter {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};

// Routes libxslt's process-wide messages to one renderer while it works.
class MessageRoute {
public:
    explicit MessageRoute(void* renderer, xmlGenericErrorFunc handler) { xsltSetGenericErrorFunc(renderer, handler); }
    MessageRoute(const MessageRoute&) = delete;
    MessageRoute& operator=(const MessageRoute&) = delete;
    // Null arguments restore libxslt's default handler, so no later message is sent to a renderer
    // that may be gone.
    ~MessageRoute() { xsltSetGenericErrorFunc(nullptr, nullptr); }
};

// Reading local files is left out of the forbidden options, so a style sheet may still load other
// files from disk.
std::unique_ptr<xsltSecurityPrefs, PrefsDeleter> ReadOnlyPrefs()
{
    std::unique_ptr<xsltSecurityPrefs, PrefsDeleter> prefs(xsltNewSecurityPrefs());
    for (auto option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                        XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    return prefs;
}

}  // namespace

StyleRenderer::StyleRenderer(const std::filesystem::path& styleFile)
{
    // Makes the EXSLT extension functions and elements available to the style sheets.
    exsltRegisterAll();
    xml::ErrorCapture errors;
    MessageRoute route(this, &StyleRenderer::Collect);
    xml::DocPtr doc = xml::ParseFile(styleFile);
    style_ = xsltParseStylesheetDoc(doc.get());
    if (style_ == nullptr)
        throw Error("cannot load style sheet '" + styleFile.string() + "': " +
                    (messages_.empty() ? errors.First("not a style sheet") : messages_.front()));
    // Released only after success: when parsing fails, the style sheet has not taken the document
    // and the smart pointer still frees it.
    doc.release();  // the style sheet owns it now
}

StyleRenderer::~StyleRenderer() { xsltFreeStylesheet(style_); }

// Called by libxslt in printf style, with the renderer as the context pointer. Each call adds one
// entry, and text beyond 1023 bytes is cut off.
void StyleRenderer::Collect(void* self, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<StyleRenderer*>(self)->messages_.emplace_back(buffer);
}

std::string StyleRenderer::Render(xmlDoc* page, const Params& params)
{
    messages_.clear();
    xml::ErrorCapture errors;
    MessageRoute route(this, &StyleRenderer::Collect);

    std::unique_ptr<xsltTransformContext, ContextDeleter> context(xsltNewTransformContext(style_, page));
    auto prefs = ReadOnlyPrefs();
    // The context only borrows the preferences, so they have to stay alive until the
    // transformation is done.
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
    // Errors of a running transformation go through the context's own handler, so the process-wide
    // route alone is not enough.
    xsltSetTransformErrorFunc(context.get(), this, &StyleRenderer::Collect);

    // Names and values alternate and a null ends the list: {"end-mark", "1"} becomes "end-mark",
    // "1", null. The pointers borrow from params, which must not change until they have been
    // passed on.
    std::vector<const char*> list;
    for (const auto& [name, value] : params) {
        list.push_back(name.c_str());
        list.push_back(value.c_str());
    }
    list.push_back(nullptr);
    // Quoting makes each value a string literal; otherwise libxslt would evaluate it as an XPath
    // expression.
    if (xsltQuoteUserParams(context.get(), list.data()) != 0)
        throw Error("cannot pass the style sheet parameters");

    xml::DocPtr result(xsltApplyStylesheetUser(style_, page, nullptr, nullptr, nullptr, context.get()));
    for (const auto& message : errors.Messages())
        messages_.push_back(message);
    // A run stopped by a terminating xsl:message can still leave a result tree, so the state is
    // checked as well as the pointer.
    if (!result || context->state != XSLT_STATE_OK)
        throw Error("cannot apply the style sheet: " + (messages_.empty() ? std::string("no message") : messages_.front()));

    xmlChar* html = nullptr;
    int size = 0;
    // Serializes by the style sheet's own xsl:output settings, which a plain dump of the tree
    // would ignore. The buffer comes from libxml2's allocator and goes back through xmlFree.
    if (xsltSaveResultToString(&html, &size, result.get(), style_) != 0)
        throw Error("cannot write the page HTML");
    std::string text(reinterpret_cast<const char*>(html), static_cast<std::size_t>(size));
    xmlFree(html);
    return text;
}

std::string StyleRenderer::RenderFile(const std::filesystem::path& pageFile, const Params& params)
{
    xml::DocPtr page = xml::ParseFile(pageFile);
    return Render(page.get(), params);
}

std::string StyleRenderer::RenderText(std::string_view pageXml, const Params& params)
{
    xml::DocPtr page = xml::ParseMemory(pageXml, "page.xml");
    return Render(page.get(), params);
}

}  // namespace zelmora::testing
