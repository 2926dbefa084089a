/*
 * Checks a parsed test document against one of two DTDs of the program's own. Validate first
 * refuses a document whose type declaration or root cannot be used, then picks a schema by the
 * file name in the system identifier and gets it from the folders or, failing that, from the
 * built-in text. Parsed schemas are owned by the object and kept for later calls, so the raw
 * pointers passed between its methods stay good as long as it lives. The first validation error
 * ends up as the message of an EInvalidDocument.
 */
#include "model/TestSchema.h"

#include "model/BuiltInSchema.h"
#include "model/ValidityIssue.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlIO.h>

#include <cstdlib>
#include <optional>

namespace zelmora {

namespace {

// Keeps a copy of the first error that libxml2 reports on this thread while it lives, and keeps
// the library from printing anything.
class FirstErrorCapture {
public:
    FirstErrorCapture()
        : previousHandler_(xmlStructuredError), previousContext_(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(this, &FirstErrorCapture::Collect);
    }
    // libxml2 holds this object's address as the handler's context, so a copy would not receive
    // the errors and would free the same strings twice.
    FirstErrorCapture(const FirstErrorCapture&) = delete;
    FirstErrorCapture& operator=(const FirstErrorCapture&) = delete;
    ~FirstErrorCapture()
    {
        xmlSetStructuredErrorFunc(previousContext_, previousHandler_);
        xmlResetError(&first_);
    }

    bool Any() const { return any_; }
    const xmlError& First() const { return first_; }

private:
    static void Collect(void* self, xmlError* error)
    {
        auto* capture = static_cast<FirstErrorCapture*>(self);
        // A warning does not make the document invalid, and errors after the first are passed
        // over.
        if (error == nullptr || error->level == XML_ERR_WARNING || capture->any_)
            return;
        // Copied with its strings, because the library reuses its own error record for the next
        // report.
        capture->any_ = xmlCopyError(error, &capture->first_) == 0;
    }

    xmlError first_{};
    bool any_ = false;
    xmlStructuredErrorFunc previousHandler_;
    void* previousContext_;
};

struct ValidCtxtDeleter {
    void operator()(xmlValidCtxt* context) const { xmlFreeValidCtxt(context); }
};

// Never returns, so Validate can use a pointer right after the test that refuses null.
[[noreturn]] void Refuse(ValidityCode code) { throw EInvalidDocument(ValidityIssue::Of(code)); }

}  // namespace

std::string_view TTestSchema::SchemaFileName(std::string_view systemId)
{
    return SameTextNoCase(BareFileName(systemId), kCurrent) ? kCurrent : kFirst;
}

std::vector<std::filesystem::path> TTestSchema::SchemaFolders()
{
    std::vector<std::filesystem::path> folders{ProgramPath(folders::kTestSchemas)};
#ifdef ZELMORA_INSTALLED_SCHEMAS
    const char* home = std::getenv("ZELMORA_HOME");
    const std::filesystem::path installed = std::filesystem::path(ZELMORA_INSTALLED_SCHEMAS).lexically_normal();
    // An empty ZELMORA_HOME counts as unset. The comparison keeps a program run from the installed
    // tree from listing the same folder twice.
    if ((home == nullptr || *home == '\0') && installed != folders.front())
        folders.push_back(installed);
#endif
    return folders;
}

namespace {

std::optional<std::filesystem::path> FoundSchemaFile(std::string_view fileName)
{
    for (const std::filesystem::path& folder : TTestSchema::SchemaFolders()) {
        std::error_code error;
        // With the error code argument, a folder that is missing or cannot be read counts as not
        // holding the file instead of throwing.
        if (std::filesystem::is_regular_file(folder / fileName, error))
            return folder / fileName;
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path TTestSchema::SchemaPath(std::string_view systemId)
{
    const std::string_view name = SchemaFileName(systemId);
    return FoundSchemaFile(name).value_or(SchemaFolders().front() / name);
}

void TTestSchema::CheckAll()
{
    for (const std::string_view name : {kFirst, kCurrent})
        Schema(name);
}

TTestSchema::TTestSchema() = default;
TTestSchema::~TTestSchema() = default;

xmlDtd* TTestSchema::Schema(std::string_view fileName)
{
    // Looked up at every call, so a schema file that appears later takes over from the built-in
    // one.
    if (const auto file = FoundSchemaFile(fileName))
        return Load(*file);
    // The first format's schema only takes in the current one.
    if (fileName != kCurrent)
        return Schema(kCurrent);
    return BuiltIn();
}

xmlDtd* TTestSchema::Load(const std::filesystem::path& file)
{
    if (auto found = loaded_.find(file); found != loaded_.end())
        return found->second.get();
    xml::ErrorCapture errors;
    DtdPtr dtd(xmlParseDTD(nullptr, reinterpret_cast<const xmlChar*>(file.c_str())));
    // A DTD that came with any message is refused as well as one that failed outright. It is not
    // stored, so the next request parses the file again.
    if (!dtd || !errors.Messages().empty())
        Refuse(ValidityCode::BadDtd);
    return loaded_.emplace(file, std::move(dtd)).first->second.get();
}

xmlDtd* TTestSchema::BuiltIn()
{
    if (builtIn_)
        return builtIn_.get();
    const std::string_view text = BuiltInCurrentSchema();
    xml::ErrorCapture errors;
    // The input buffer is the parse's own: it frees it whatever the outcome.
    xmlParserInputBufferPtr input =
        xmlParserInputBufferCreateMem(text.data(), static_cast<int>(text.size()), XML_CHAR_ENCODING_NONE);
    DtdPtr dtd(input != nullptr ? xmlIOParseDTD(nullptr, input, XML_CHAR_ENCODING_NONE) : nullptr);
    if (!dtd || !errors.Messages().empty())
        Refuse(ValidityCode::BadDtd);
    builtIn_ = std::move(dtd);
    return builtIn_.get();
}

void TTestSchema::Validate(xmlDoc* doc)
{
    if (doc == nullptr)
        Refuse(ValidityCode::NoDocument);
    const xmlDtd* declared = xmlGetIntSubset(doc);
    if (declared == nullptr)
        Refuse(ValidityCode::NoDtd);
    // The document type only names a schema; declarations of a file's own are never taken in.
    if (declared->children != nullptr)
        Refuse(ValidityCode::BadDtd);
    const xmlNode* root = xmlDocGetRootElement(doc);
    if (root == nullptr)
        Refuse(ValidityCode::NoDocument);
    if (!xmlStrEqual(declared->name, root->name))
        Refuse(ValidityCode::RootName);

    // An absent system identifier is null, from which a string_view must not be built.
    const char* systemId = reinterpret_cast<const char*>(declared->SystemID);
    xmlDtd* schema = Schema(SchemaFileName(systemId != nullptr ? systemId : ""));

    // Installed after the schema is fetched, so that it collects errors of the validation alone.
    FirstErrorCapture errors;
    std::unique_ptr<xmlValidCtxt, ValidCtxtDeleter> context(xmlNewValidCtxt());
    if (xmlValidateDtd(context.get(), doc, schema) == 1)
        return;
    // A failure without a recorded error is still refused, with code 0 and the root's name.
    if (!errors.Any())
        throw EInvalidDocument(ValidityIssue{0, std::string(xml::Name(root)), {}});
    throw EInvalidDocument(ClassifyValidityError(errors.First(), schema));
}

}  // namespace zelmora
