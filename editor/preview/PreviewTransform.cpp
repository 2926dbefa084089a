/*
 * Turns page lines into HTML: the lines are joined and parsed as XML, their src attributes are
 * pointed at the picture folder, and the style sheet is compiled and applied to the changed tree.
 * The sheet is read again on each call, so an edited one takes effect with the next page. Library
 * failures are reported by one of three fixed messages, and the smart pointers release the C
 * objects on each early throw.
 */
#include "editor/preview/PreviewTransform.h"

#include "platform/Errors.h"
#include "platform/XmlDocument.h"

#include <libxml/xpath.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <new>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCannotParse = "Cannot Parse XML";
constexpr const char* kNoStyle = "Не найдена таблица стилей";
constexpr const char* kCannotApply = "Cannot Apply XSL stylesheet";

void IgnoreXsltMessage(void*, const char*, ...) {}

// libxslt reports compile errors and xsl:message through one process-wide handler that would
// print them on stderr; the user sees the fixed message instead.
void SilenceXslt()
{
    // A static local is initialised once, even when several threads arrive together, so the
    // handler is installed a single time.
    static const bool silenced = [] {
        xsltSetGenericErrorFunc(nullptr, IgnoreXsltMessage);
        return true;
    }();
    (void)silenced;
}

struct StylesheetDeleter {
    void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};
struct ContextDeleter {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};
struct SecurityDeleter {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct XPathContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
struct XmlCharDeleter {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// Changes the tree in place, before the transformation, so the sheet sees the full paths. With the
// folder "/tests/one", src "a.png" becomes "/tests/one/a.png".
void PrefixSources(xmlDoc* page, const fs::path& folder)
{
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(page));
    if (!context)
        throw std::bad_alloc();
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//@src"), context.get()));
    // A page without pictures may give no node set at all.
    if (!found || found->nodesetval == nullptr)
        return;
    const std::string prefix = folder.string() + "/";
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        // The expression selects attributes only, which is what makes this cast valid.
        auto* attribute = reinterpret_cast<xmlAttr*>(found->nodesetval->nodeTab[i]);
        std::unique_ptr<xmlChar, XmlCharDeleter> old(xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute)));
        const std::string value = prefix + (old ? reinterpret_cast<const char*>(old.get()) : "");
        // Set as plain text: a name holding "&" is no entity reference.
        xmlSetNsProp(attribute->parent, attribute->ns, attribute->name, reinterpret_cast<const xmlChar*>(value.c_str()));
    }
}

std::unique_ptr<xsltStylesheet, StylesheetDeleter> Compile(const fs::path& styleFile)
{
    xml::DocPtr doc;
    try {
        doc = xml::ParseFile(styleFile, XML_PARSE_NOCDATA);
    } catch (const xml::XmlError&) {
        throw Error(kCannotApply);
    }
    // On failure libxslt leaves the document with the caller, so doc keeps ownership until a sheet
    // has come back. Releasing it earlier would leak it, and keeping it afterwards would free it
    // twice.
    std::unique_ptr<xsltStylesheet, StylesheetDeleter> style(xsltParseStylesheetDoc(doc.get()));
    if (!style)
        throw Error(kCannotApply);
    // The compiled sheet owns the document from here on.
    doc.release();
    if (style->errors != 0)
        throw Error(kCannotApply);
    return style;
}

}  // namespace

std::string TransformPage(const std::vector<std::string>& page, const fs::path& styleFile, const fs::path& pictureFolder)
{
    std::string text;
    for (const std::string& line : page) {
        text += line;
        text += '\n';
    }
    SilenceXslt();
    xml::ErrorCapture errors;
    xml::DocPtr doc;
    try {
        doc = xml::ParseMemory(text, "page");
    } catch (const xml::XmlError&) {
        throw Error(kCannotParse);
    }
    PrefixSources(doc.get(), pictureFolder);

    // The error_code overload returns false for a path it cannot examine where the other would
    // throw, so that case gives the same message as a missing sheet.
    std::error_code missing;
    if (!fs::is_regular_file(styleFile, missing))
        throw Error(kNoStyle);
    const auto style = Compile(styleFile);

    // Declared before the context, which keeps a plain pointer to these preferences, so that they
    // are destroyed after it.
    std::unique_ptr<xsltSecurityPrefs, SecurityDeleter> security(xsltNewSecurityPrefs());
    if (!security)
        throw std::bad_alloc();
    // Reading local files is left out of the list, so a sheet can still load its neighbours.
    for (const xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(security.get(), option, xsltSecurityForbid);
    std::unique_ptr<xsltTransformContext, ContextDeleter> context(xsltNewTransformContext(style.get(), doc.get()));
    if (!context)
        throw Error(kCannotApply);
    xsltSetCtxtSecurityPrefs(security.get(), context.get());
    // Applies to documents the sheet loads while it runs: no network access, and CDATA sections
    // merged into ordinary text.
    xsltSetCtxtParseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA);

    xml::DocPtr result(xsltApplyStylesheetUser(style.get(), doc.get(), nullptr, nullptr, nullptr, context.get()));
    // A result tree can exist although the sheet stopped on an error or a terminating message, so
    // the state is checked too.
    if (!result || context->state != XSLT_STATE_OK)
        throw Error(kCannotApply);
    xmlChar* raw = nullptr;
    int size = 0;
    // Saving through the sheet honours its xsl:output settings, such as method and encoding. An
    // empty result succeeds with a null buffer, which becomes an empty string below.
    if (xsltSaveResultToString(&raw, &size, result.get(), style.get()) != 0)
        throw Error(kCannotApply);
    std::unique_ptr<xmlChar, XmlCharDeleter> html(raw);
    return html ? std::string(reinterpret_cast<const char*>(html.get()), static_cast<std::size_t>(size)) : std::string();
}

}  // namespace zelmora::editor
