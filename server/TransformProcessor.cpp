/*
 * Renders a page document to HTML in three stages: a compiled sheet comes from a cache, a fresh
 * libxslt context carries the limits, parameters and file rules of one run, and the result is
 * serialised straight into a string. The mutex covers the cache and the folder watch but not the
 * transformation, so pages run side by side on one shared sheet. Transform changes the page before
 * rendering it, while ApplyStyle leaves its src values as they are.
 */
#include "server/TransformProcessor.h"

#include "platform/XslStyle.h"
#include "server/CrLfText.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltutils.h>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStyleNotFound = "Не найдена таблица стилей";
constexpr const char* kCannotApply = "Cannot Apply XSL stylesheet";

struct TransformContextDeleter {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};

// Compares path components, not text: below /s/a, the file /s/a/b.xml gives "b.xml" and is inside,
// while /s/ab/c.xml gives "../ab/c.xml" and is not. Both paths must already be canonical, since
// links are not followed here.
bool IsInside(const fs::path& file, const fs::path& folder)
{
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// A file that document() asks for: only one below the style sheet's own folder, links resolved.
int AllowStyleFolderOnly(xsltSecurityPrefs*, xsltTransformContext* context, const char* value)
{
    // Zero refuses the read, so a context that has not been given its folder can read nothing.
    if (context == nullptr || context->_private == nullptr || value == nullptr)
        return 0;
    std::error_code error;
    const fs::path file = fs::weakly_canonical(fs::path(value), error);
    return !error && IsInside(file, *static_cast<const fs::path*>(context->_private)) ? 1 : 0;
}

// The output callback of the serialiser; a failure to grow the body stops the serialiser.
int WriteLines(void* lines, const char* buffer, int size)
{
    // An exception must not unwind through the C frames of libxml2, so it becomes -1, which
    // GetHtml sees as a failed write.
    try {
        static_cast<CrLfLineWriter*>(lines)->Append(std::string_view(buffer, static_cast<std::size_t>(size)));
        return size;
    } catch (...) {
        return -1;
    }
}

void SetText(xmlChar*& field, const char* value)
{
    // The field belongs to a libxslt structure that frees it later, so the new text has to come
    // from libxml2's allocator.
    xmlFree(field);
    field = xmlStrdup(reinterpret_cast<const xmlChar*>(value));
}

// Walks siblings in the loop and goes down by recursion, so the stack grows with the depth of the
// page and not with its length.
void RewriteSrcBelow(xmlNode* node, std::string_view prefix)
{
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            if (attribute->ns != nullptr || xmlStrcmp(attribute->name, reinterpret_cast<const xmlChar*>("src")) != 0)
                continue;
            xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
            std::string text(prefix);
            text += '\\';
            if (value != nullptr)
                text += reinterpret_cast<const char*>(value);
            xmlFree(value);
            // Setting an existing attribute replaces its value in place, so the walk over the
            // attributes can go on. The prefix is encoded along with the value: "/cache/T 1" and
            // "a.png" give "/cache/T%201\a.png".
            xmlSetProp(node, attribute->name,
                       reinterpret_cast<const xmlChar*>(TTransformProcessor::EncodePicturePath(text).c_str()));
        }
        RewriteSrcBelow(node->children, prefix);
    }
}

}  // namespace

TTransformProcessor::TTransformProcessor(TTransformLimits limits)
    : security_(xsltNewSecurityPrefs()), limits_(limits)
{
    xsltSetSecurityPrefs(security_, XSLT_SECPREF_READ_FILE, AllowStyleFolderOnly);
    xsltSetSecurityPrefs(security_, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(security_, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(security_, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(security_, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
}

TTransformProcessor::~TTransformProcessor() { xsltFreeSecurityPrefs(security_); }

xml::DocPtr TTransformProcessor::NewPage()
{
    xml::DocPtr page = xml::NewDocument("tc-out");
    page->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("utf-8"));
    return page;
}

// The caller shares ownership, so the sheet stays valid even if a later edit replaces it in the
// cache.
std::shared_ptr<xsltStylesheet> TTransformProcessor::CompiledStyle(const fs::path& styleFile)
{
    return CurrentSheet(styleFile).style;
}

TTransformProcessor::Sheet TTransformProcessor::CurrentSheet(const fs::path& styleFile)
{
    // Edits of a style folder show at once through the watch; a second bounds how long a change
    // the watch cannot see (a network folder, a full event queue) goes unnoticed.
    constexpr auto kRecheckAfter = std::chrono::seconds(1);
    std::error_code error;
    const fs::path key = fs::absolute(styleFile, error).lexically_normal();
    const auto now = std::chrono::steady_clock::now();
    // Held through the compilation as well: threads that ask for the same new sheet wait and find
    // it ready, but requests for other sheets wait too.
    std::lock_guard lock(mutex_);
    if (watch_.TakeChanges()) {
        // Only the time of the last check is reset; the compiled sheets stay, and one whose stamps
        // still match is used again without compiling.
        for (auto& [file, entry] : styles_)
            entry.checked = {};
    }
    auto known = styles_.find(key);
    // A sheet checked at 10.0 s is returned at 10.4 s without a look at the disk; at 11.0 s its
    // files are compared again.
    if (known != styles_.end() && now - known->second.checked < kRecheckAfter)
        return known->second.sheet;

    // Asked before the stamps, so a deleted sheet is reported as not found even while a compiled
    // copy is in the cache.
    if (!fs::is_regular_file(key, error))
        throw Error(kStyleNotFound);
    if (known != styles_.end() && Unchanged(known->second.files)) {
        known->second.checked = now;
        WatchFolders(known->second.files);
        return known->second.sheet;
    }
    // Watched before compiling, so that an edit while the files are read is seen next time.
    watch_.Add(key.parent_path());
    CompiledEntry entry;
    // If this throws, the cache is not touched, and the next request tries to compile again.
    entry.sheet.style = Compile(key);
    entry.sheet.folder = std::make_shared<const fs::path>(fs::weakly_canonical(key, error).parent_path());
    entry.files = StampsOf(*entry.sheet.style);
    entry.checked = now;
    WatchFolders(entry.files);
    styles_[key] = entry;
    return entry.sheet;
}

void TTransformProcessor::WatchFolders(const std::vector<FileStamp>& files)
{
    for (const FileStamp& file : files)
        watch_.Add(file.file.parent_path());
}

std::shared_ptr<xsltStylesheet> TTransformProcessor::Compile(const fs::path& styleFile)
{
    std::shared_ptr<xsltStylesheet> compiled = xml::CompileStyle(styleFile, kCannotApply);
    // Every body is UTF-8 and unformatted, whatever the sheet's output element asks for.
    SetText(compiled->encoding, "UTF-8");
    compiled->indent = 0;
    return compiled;
}

// Gathers the files the sheet was compiled from. What document() reads belongs to a single
// transformation's context and is not among them.
std::vector<TTransformProcessor::FileStamp> TTransformProcessor::StampsOf(const xsltStylesheet& style)
{
    std::vector<FileStamp> stamps;
    auto stamp = [&stamps](const xmlDoc* doc) {
        if (doc == nullptr || doc->URL == nullptr)
            return;
        FileStamp file;
        file.file = reinterpret_cast<const char*>(doc->URL);
        std::error_code error;
        file.time = fs::last_write_time(file.file, error);
        file.size = fs::file_size(file.file, error);
        stamps.push_back(std::move(file));
    };
    // Imports can have imports of their own, so sheets wait on a list until each has had its own
    // file, its included files and its imports taken.
    std::vector<const xsltStylesheet*> pending{&style};
    while (!pending.empty()) {
        const xsltStylesheet* current = pending.back();
        pending.pop_back();
        stamp(current->doc);
        for (const xsltDocument* included = current->docList; included != nullptr; included = included->next)
            stamp(included->doc);
        for (const xsltStylesheet* imported = current->imports; imported != nullptr; imported = imported->next)
            pending.push_back(imported);
    }
    return stamps;
}

bool TTransformProcessor::Unchanged(const std::vector<FileStamp>& files)
{
    for (const FileStamp& file : files) {
        std::error_code timeError;
        std::error_code sizeError;
        const fs::file_time_type time = fs::last_write_time(file.file, timeError);
        const std::uintmax_t size = fs::file_size(file.file, sizeError);
        // A file that cannot be read counts as changed, which leads to a new compilation rather
        // than to use of the old sheet.
        if (timeError || sizeError || time != file.time || size != file.size)
            return false;
    }
    return true;
}

std::string TTransformProcessor::ApplyStyle(const fs::path& styleFile, xmlDoc* page, const TXslParams& params)
{
    // This copy must outlive the context, which uses the sheet and, through _private, the folder
    // path; being declared first, it is destroyed last.
    const Sheet sheet = CurrentSheet(styleFile);
    xsltStylesheet* const style = sheet.style.get();

    xml::ErrorCapture errors;
    std::unique_ptr<xsltTransformContext, TransformContextDeleter> context(xsltNewTransformContext(style, page));
    if (!context)
        throw Error(kCannotApply);
    context->_private = const_cast<fs::path*>(sheet.folder.get());
    xsltSetCtxtSecurityPrefs(security_, context.get());
    // Documents that the sheet reads are parsed like every outside file: no network, no entities.
    xsltSetCtxtParseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOCDATA);

    if (!xml::SetQuotedParams(context.get(), params))
        throw Error(kCannotApply);

    // The limits belong to this context, so each page starts with its full allowance and the
    // shared sheet is left alone.
    context->maxTemplateDepth = limits_.templateDepth;
    context->maxTemplateVars = limits_.templateVars;
    if (context->xpathCtxt == nullptr)
        throw Error(kCannotApply);
    context->xpathCtxt->opLimit = limits_.xpathOperations;
    context->xpathCtxt->opCount = 0;

    xml::DocPtr result;
    {
        // The inner block ends the watch as soon as the transformation returns. From then on the
        // watchdog no longer writes to the context, so its state can be read below and the context
        // freed.
        const TTransformWatchdog::TWatch watch =
            watchdog_.Watch(context.get(), std::chrono::steady_clock::now() + limits_.timeBudget);
        result.reset(xsltApplyStylesheetUser(style, page, nullptr, nullptr, nullptr, context.get()));
    }
    // A stopped transformation may still leave a partial result, so the state is checked as well
    // as the pointer.
    if (!result || context->state != XSLT_STATE_OK)
        throw Error(kCannotApply);
    return GetHtml(result.get(), style);
}

std::string TTransformProcessor::Transform(const fs::path& styleFile, xmlDoc* page, std::string_view pathPrefix,
                                           const TXslParams& params)
{
    // Changes the caller's page, so a page must pass through here once: a second pass would add
    // the prefix again and turn each "%20" into "%2520".
    RewriteSrc(page, pathPrefix);
    return ApplyStyle(styleFile, page, params);
}

std::string TTransformProcessor::GetHtml(xmlDoc* result, xsltStylesheet* style)
{
    // Written straight into the body, line ends rewritten on the way: no copy of the whole page.
    std::string html;
    // Writes into html by reference, so html has to exist first and stay in place until Finish.
    CrLfLineWriter lines(html);
    xmlOutputBuffer* output = xmlOutputBufferCreateIO(WriteLines, nullptr, &lines, nullptr);
    if (output == nullptr)
        throw Error(kCannotApply);
    const int written = xsltSaveResultTo(output, result, style);
    // Closing flushes what is still buffered through WriteLines and frees the buffer, so it is
    // done even after a failed save and before Finish.
    const int closed = xmlOutputBufferClose(output);
    if (written < 0 || closed < 0)
        throw Error(kCannotApply);
    lines.Finish();
    return html;
}

void TTransformProcessor::RewriteSrc(xmlDoc* page, std::string_view pathPrefix)
{
    RewriteSrcBelow(xmlDocGetRootElement(page), pathPrefix);
}

std::string TTransformProcessor::EncodePicturePath(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr std::string_view kEncoded = "*#%<>+ []";
    std::string result;
    // Room for the longest result, where each byte becomes three characters.
    result.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A byte of a UTF-8 letter is encoded on its own: 0xD0 has the halves 13 and 0 and becomes
        // "%D0". "%" is encoded too, so text that is already encoded does not pass unchanged.
        if (byte < 32 || byte > 127 || kEncoded.find(c) != std::string_view::npos) {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace zelmora
