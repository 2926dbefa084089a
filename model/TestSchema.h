#pragma once

#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zelmora {

// The schemas of the test file, read from the shared schema folder beside the program folder, and
// the check of a loaded test file against the one its document type names. Only our own schemas
// are ever used: the document type of a file just chooses between them.
class TTestSchema {
public:
    static constexpr std::string_view kCurrent = "XTF_v1p1.dtd";
    static constexpr std::string_view kFirst = "XTF_v1p0.dtd";

    // The schema file for a document type's system identifier: the current one when its file
    // name is the current schema's (letter case aside), the first format's for anything else.
    static std::string_view SchemaFileName(std::string_view systemId);
    static std::filesystem::path SchemaPath(std::string_view systemId);

    TTestSchema();
    TTestSchema(const TTestSchema&) = delete;
    TTestSchema& operator=(const TTestSchema&) = delete;
    ~TTestSchema();

    // Raises EInvalidDocument with the message of the first validation failure; a schema file
    // that is missing raises Error naming it.
    void Validate(xmlDoc* doc);

private:
    struct DtdDeleter {
        void operator()(xmlDtd* dtd) const { xmlFreeDtd(dtd); }
    };
    using DtdPtr = std::unique_ptr<xmlDtd, DtdDeleter>;

    xmlDtd* Load(const std::filesystem::path& file);

    // Parsed once per file: the program folder may differ between callers in tests.
    std::map<std::filesystem::path, DtdPtr> loaded_;
};

}  // namespace zelmora
