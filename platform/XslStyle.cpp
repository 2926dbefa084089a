/*
 * Compiles XSLT style sheets and runs them on XML trees with restricted rights. A sheet from
 * CompileStyle can be applied again and again, because ApplyStyle builds a context, security
 * preferences and parameters of its own for each run and frees them on return. When parsing,
 * compiling or running fails, the caller gets an Error with the text it passed in, and the
 * libraries' details are dropped.
 */
#include "platform/XslStyle.h"

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltutils.h>

namespace zelmora::xml {

namespace {

void IgnoreXsltMessage(void*, const char*, ...) {}

// libxslt reports compile errors and xsl:message through one process-wide handler, which would
// otherwise print to stderr; set once, never changed.
void SilenceXsltOnce()
{
    static const bool done = [] {
        xsltSetGenericErrorFunc(nullptr, IgnoreXsltMessage);
        return true;
    }();
    (void)done;
}

struct StylesheetDeleter {
    void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};

struct TransformContextDeleter {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};

struct SecurityPrefsDeleter {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};

// Reading files is not set here and so stays allowed, which document() needs. A null result means
// that there are no restrictions to apply, so the caller must not run the sheet.
std::unique_ptr<xsltSecurityPrefs, SecurityPrefsDeleter> NoWritingNoNetwork()
{
    std::unique_ptr<xsltSecurityPrefs, SecurityPrefsDeleter> prefs(xsltNewSecurityPrefs());
    if (prefs) {
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    }
    return prefs;
}

}  // namespace

std::shared_ptr<xsltStylesheet> CompileStyle(const std::filesystem::path& file, const std::string& failure)
{
    SilenceXsltOnce();
    ErrorCapture errors;
    DocPtr doc;
    try {
        // CDATA sections become ordinary text nodes, so the compiler meets only one kind of text.
        doc = ParseFile(file, XML_PARSE_NOCDATA);
    } catch (const XmlError&) {
        throw Error(failure);
    }
    // On a null result doc still owns the tree and frees it, which is why it is released only
    // after the check.
    xsltStylesheet* style = xsltParseStylesheetDoc(doc.get());
    if (style == nullptr)
        throw Error(failure);
    // The compiled sheet owns the document from here on.
    doc.release();
    std::shared_ptr<xsltStylesheet> compiled(style, StylesheetDeleter());
    // A sheet can come back non-null and still have counted errors. The shared pointer already
    // holds it, so the throw frees both sheet and document.
    if (style->errors != 0)
        throw Error(failure);
    return compiled;
}

bool SetQuotedParams(xsltTransformContext* context, const XslParams& params)
{
    std::vector<const char*> pairs;
    // The library wants one flat array that ends in null: a single parameter takes 1 * 2 + 1 = 3
    // entries. The pointers borrow from params, which must stay unchanged until the call returns.
    pairs.reserve(params.size() * 2 + 1);
    for (const auto& [name, value] : params) {
        pairs.push_back(name.c_str());
        pairs.push_back(value.c_str());
    }
    pairs.push_back(nullptr);
    return xsltQuoteUserParams(context, pairs.data()) == 0;
}

DocPtr ApplyStyle(xsltStylesheet* style, xmlDoc* doc, const XslParams& params, const std::string& failure)
{
    SilenceXsltOnce();
    ErrorCapture errors;
    // Declared before the context, and so destroyed after it, because the context keeps a bare
    // pointer to the preferences.
    const auto prefs = NoWritingNoNetwork();
    std::unique_ptr<xsltTransformContext, TransformContextDeleter> context(xsltNewTransformContext(style, doc));
    if (!prefs || !context)
        throw Error(failure);
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
    // These options apply to documents that the sheet loads while it runs.
    xsltSetCtxtParseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!SetQuotedParams(context.get(), params))
        throw Error(failure);
    DocPtr result(xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, context.get()));
    // A result tree alone does not prove success: xsl:message with terminate="yes" stops the run
    // and changes the state.
    if (!result || context->state != XSLT_STATE_OK)
        throw Error(failure);
    return result;
}

}  // namespace zelmora::xml
