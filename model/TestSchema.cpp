#include "model/TestSchema.h"

#include "model/ValidityIssue.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/valid.h>

#include <cstdlib>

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
        if (error == nullptr || error->level == XML_ERR_WARNING || capture->any_)
            return;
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

[[noreturn]] void Refuse(ValidityCode code) { throw EInvalidDocument(ValidityIssue::Of(code)); }

std::string FolderList(const std::vector<std::filesystem::path>& folders)
{
    std::string list;
    for (const std::filesystem::path& folder : folders)
        list += (list.empty() ? "" : "; ") + folder.string();
    return list;
}

[[noreturn]] void ReportMissing(const std::string& fileNames, bool several)
{
    const std::vector<std::filesystem::path> folders = TTestSchema::SchemaFolders();
    throw ETestSchemaMissing((several ? "Не найдены схемы файла теста " : "Не найдена схема файла теста ") + fileNames +
                             ": без " + (several ? "них" : "неё") + " тесты не открываются. Искали " +
                             (folders.size() > 1 ? "в папках: " : "в папке ") + FolderList(folders) +
                             ". Положите папку Shared/XTFShemes из комплекта программы рядом с папкой программы (" +
                             ProgramFolder().string() + ").");
}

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
    if ((home == nullptr || *home == '\0') && installed != folders.front())
        folders.push_back(installed);
#endif
    return folders;
}

std::filesystem::path TTestSchema::SchemaPath(std::string_view systemId)
{
    const std::vector<std::filesystem::path> folders = SchemaFolders();
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / SchemaFileName(systemId), error))
            return folder / SchemaFileName(systemId);
    }
    return folders.front() / SchemaFileName(systemId);
}

void TTestSchema::CheckAll()
{
    std::string missing;
    int count = 0;
    for (const std::string_view name : {kFirst, kCurrent}) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(SchemaPath(name), error)) {
            missing += (missing.empty() ? "" : ", ") + std::string(name);
            ++count;
        }
    }
    if (count > 0)
        ReportMissing(missing, count > 1);
    for (const std::string_view name : {kFirst, kCurrent})
        Load(SchemaPath(name));
}

TTestSchema::TTestSchema() = default;
TTestSchema::~TTestSchema() = default;

xmlDtd* TTestSchema::Load(const std::filesystem::path& file)
{
    if (auto found = loaded_.find(file); found != loaded_.end())
        return found->second.get();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        ReportMissing(file.filename().string(), false);
    xml::ErrorCapture errors;
    DtdPtr dtd(xmlParseDTD(nullptr, reinterpret_cast<const xmlChar*>(file.c_str())));
    if (!dtd || !errors.Messages().empty())
        Refuse(ValidityCode::BadDtd);
    return loaded_.emplace(file, std::move(dtd)).first->second.get();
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

    const char* systemId = reinterpret_cast<const char*>(declared->SystemID);
    xmlDtd* schema = Load(SchemaPath(systemId != nullptr ? systemId : ""));

    FirstErrorCapture errors;
    std::unique_ptr<xmlValidCtxt, ValidCtxtDeleter> context(xmlNewValidCtxt());
    if (xmlValidateDtd(context.get(), doc, schema) == 1)
        return;
    if (!errors.Any())
        throw EInvalidDocument(ValidityIssue{0, std::string(xml::Name(root)), {}});
    throw EInvalidDocument(ClassifyValidityError(errors.First(), schema));
}

}  // namespace zelmora
