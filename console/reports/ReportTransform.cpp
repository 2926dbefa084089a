/*
 * Runs XSLT style sheets over report documents and returns the output as text, with the links of
 * pages and pictures made to resolve. A compiled sheet is applied under security limits to give a
 * result tree, a page gets its base element in that tree, and the tree is then saved by the
 * sheet's own output settings. Progress travels through the transform's message channel: a sink
 * gathers the text into lines, calls the hook for each progress line and stops the transform when
 * the hook returns false.
 */
#include "console/reports/ReportTransform.h"

#include <QUrl>

#include <libxml/xpath.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoHtmlElement = "Ошибка в файле стиля:\nНе найден элемент <html>";

// These deleters let unique_ptr release libxslt and libxml2 objects on each way out, exceptions
// included.
struct ContextDeleter {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};
struct PrefsDeleter {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct XPathContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

// Collects what the transform says, line by line, and hands each progress message on.
struct MessageSink {
    xsltTransformContext* context = nullptr;
    const TProgressHook* onProgress = nullptr;
    std::string line;

    // A message may arrive in pieces, so `line` lives on between calls: "progress-inc" and then
    // "\n" make one step. Other lines are dropped.
    void Add(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c) {
            if (*c != '\n') {
                line += *c;
                continue;
            }
            if (line == "progress-inc" && onProgress && *onProgress && !(*onProgress)(*context))
                context->state = XSLT_STATE_STOPPED;
            line.clear();
        }
    }
};

// Has the C variadic form libxslt calls, with the sink as first argument. vsnprintf cuts a piece
// at 1023 bytes and still terminates it.
void CollectMessage(void* sink, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<MessageSink*>(sink)->Add(buffer);
}

TProgressHook HookOf(const TProgressInc& onProgressInc)
{
    if (!onProgressInc)
        return {};
    // Holds a reference, so the hook must not outlive `onProgressInc`; the callers here use it
    // within a single call. An empty function gives an empty hook, which the sink skips.
    return [&onProgressInc](xsltTransformContext&) { return onProgressInc(); };
}

// The type is tested first because children may be text or comments. Case is ignored, so HTML and
// html both match.
bool IsNamed(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

}  // namespace

void InsertPageBase(xmlDoc* result, const fs::path& baseFolder)
{
    xmlNode* html = xmlDocGetRootElement(result);
    if (html == nullptr || !IsNamed(html, "html"))
        throw Error(kNoHtmlElement);
    xmlNode* head = nullptr;
    for (xmlNode* child = html->children; child != nullptr && head == nullptr; child = child->next) {
        if (IsNamed(child, "head"))
            head = child;
    }
    if (head == nullptr) {
        // An <html> without children has no references to resolve and stays as it is.
        if (html->children == nullptr)
            return;
        head = xmlNewDocNode(result, nullptr, BAD_CAST "head", nullptr);
        // Placed before the first child, so a head made here opens the page.
        xmlAddPrevSibling(html->children, head);
    }
    xmlNode* base = xmlNewChild(head, nullptr, BAD_CAST "base", nullptr);
    xmlSetProp(base, BAD_CAST "href", BAD_CAST FolderUrl(baseFolder).c_str());
}

namespace {

bool IsRelativeReference(const std::string& value)
{
    // An empty value, an absolute path and a fragment such as "#top" are left alone. Of the rest,
    // "img/1.png" has no scheme and counts as relative, while "data:..." has one.
    if (value.empty() || value.front() == '/' || value.front() == '#')
        return false;
    return QUrl(QString::fromStdString(value)).scheme().isEmpty();
}

}  // namespace

xml::XslParams ParamsFromLines(const std::vector<std::string>& lines)
{
    xml::XslParams params;
    for (const std::string& line : lines) {
        // Splits at the first "=", so "a=b=c" gives the name "a" and the value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            params.emplace_back(line, "");
        else
            params.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return params;
}

xml::DocPtr RunReportStyle(xsltStylesheet* style, xmlDoc* doc, const xml::XslParams& params,
                           const TProgressHook& onProgress)
{
    xml::ErrorCapture errors;
    // Declared before the context and so freed after it, since the context keeps a pointer to
    // these settings.
    std::unique_ptr<xsltSecurityPrefs, PrefsDeleter> prefs(xsltNewSecurityPrefs());
    std::unique_ptr<xsltTransformContext, ContextDeleter> context(xsltNewTransformContext(style, doc));
    if (!prefs || !context)
        throw Error(kCannotApplyStyle);
    // The sheet may not write files, create folders or use the network. Reading local files is not
    // among the forbidden options.
    for (const xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());
    // Applies to documents the sheet loads while it runs: no network access, and CDATA sections
    // become plain text.
    xsltSetCtxtParseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA);
    // The context keeps the sink's address, so the sink has to stay in scope until the transform
    // has ended.
    MessageSink sink{context.get(), &onProgress, {}};
    xsltSetTransformErrorFunc(context.get(), &sink, CollectMessage);
    if (!xml::SetQuotedParams(context.get(), params))
        throw Error(kCannotApplyStyle);
    xml::DocPtr result(xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, context.get()));
    // A stopped transform can still return a partial tree, so the state is checked as well as the
    // pointer.
    if (!result || context->state != XSLT_STATE_OK)
        throw Error(kCannotApplyStyle);
    return result;
}

std::string SaveReportOutput(xmlDoc* result, xsltStylesheet* style)
{
    xmlChar* text = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&text, &length, result, style) != 0)
        throw Error(kCannotApplyStyle);
    // An empty result leaves `text` null with a length of 0. The buffer belongs to libxml2 and
    // goes back through xmlFree.
    std::string output(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(length));
    xmlFree(text);
    return output;
}

std::string ApplyReportStyle(xmlDoc* doc, const fs::path& styleFile, const xml::XslParams& params,
                             const TProgressInc& onProgressInc)
{
    // The sheet is held until the output is saved, because its xsl:output settings are read again
    // there.
    const std::shared_ptr<xsltStylesheet> style = xml::CompileStyle(styleFile, kCannotApplyStyle);
    const xml::DocPtr result = RunReportStyle(style.get(), doc, params, HookOf(onProgressInc));
    return SaveReportOutput(result.get(), style.get());
}

std::string ApplyPageStyle(xmlDoc* doc, const fs::path& styleFile, const xml::XslParams& params,
                           const fs::path& baseFolder, const TProgressInc& onProgressInc)
{
    const std::shared_ptr<xsltStylesheet> style = xml::CompileStyle(styleFile, kCannotApplyStyle);
    const xml::DocPtr result = RunReportStyle(style.get(), doc, params, HookOf(onProgressInc));
    // Goes between the run and the save: the base element is added to the tree and written out
    // with the rest.
    InsertPageBase(result.get(), baseFolder);
    return SaveReportOutput(result.get(), style.get());
}

std::string FolderUrl(const fs::path& folder)
{
    QString path = QString::fromStdString(folder.string());
    if (!path.endsWith('/'))
        path += '/';
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString();
}

void PrefixPictureSources(xmlDoc* doc, const fs::path& folder)
{
    const QUrl base(QString::fromStdString(FolderUrl(folder)));
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(doc));
    if (!context)
        return;
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> found(xmlXPathEvalExpression(BAD_CAST "//@src", context.get()));
    if (!found || found->nodesetval == nullptr)
        return;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        // The query selects attributes alone, which is what makes this cast valid.
        auto* attribute = reinterpret_cast<xmlAttr*>(found->nodesetval->nodeTab[i]);
        // May give null for an empty attribute; that becomes an empty string, which does not count
        // as relative.
        xmlChar* raw = xmlNodeListGetString(doc, attribute->children, 1);
        const std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
        xmlFree(raw);
        if (!IsRelativeReference(value))
            continue;
        const QUrl resolved = base.resolved(QUrl(QString::fromStdString(value)));
        // Setting an attribute that exists changes its value and keeps its node, so the pointers
        // in the found set stay good for the rest of the loop.
        xmlSetProp(attribute->parent, attribute->name,
                   BAD_CAST resolved.toString(QUrl::FullyEncoded).toStdString().c_str());
    }
}

}  // namespace zelmora::console
