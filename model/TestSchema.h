#pragma once

#include "platform/Errors.h"

#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// The schemas of the test file, read from the shared schema folder beside the program folder, or
// built into the program where no folder holds them, and the check of a loaded test file against
// the one its document type names. Only our own schemas are ever used: the document type of a file
// just chooses between them.
class TTestSchema {
public:
    static constexpr std::string_view kCurrent = "XTF_v1p1.dtd";
    static constexpr std::string_view kFirst = "XTF_v1p0.dtd";

    // The schema file for a document type's system identifier: the current one when its file
    // name is the current schema's (letter case aside), the first format's for anything else.
    static std::string_view SchemaFileName(std::string_view systemId);
    // Where that file is: in the first of SchemaFolders() that holds it, else where the first
    // folder would hold it.
    static std::filesystem::path SchemaPath(std::string_view systemId);
    // The folders the schemas are looked for in, in order: "Shared/XTFShemes" beside the program
    // folder (the assembled, the installed and a demonstration tree), then, for a program folder
    // copied away from its tree, the installed tree's. A program folder that ZELMORA_HOME names is
    // a tree of its own: only the folder beside it counts. A file found there wins over the one
    // built in; the first format, without a file of its own, is read with the current vocabulary.
    static std::vector<std::filesystem::path> SchemaFolders();

    // Reads every schema, raising EInvalidDocument when a file in the folders does not parse: a
    // program says at start what is broken rather than when a test is opened.
    void CheckAll();

    TTestSchema();
    TTestSchema(const TTestSchema&) = delete;
    TTestSchema& operator=(const TTestSchema&) = delete;
    ~TTestSchema();

    // Raises EInvalidDocument with the message of the first validation failure.
    void Validate(xmlDoc* doc);

private:
    struct DtdDeleter {
        void operator()(xmlDtd* dtd) const { xmlFreeDtd(dtd); }
    };
    using DtdPtr = std::unique_ptr<xmlDtd, DtdDeleter>;

    // The schema of that file name: the folders' file, else the one built in.
    xmlDtd* Schema(std::string_view fileName);
    xmlDtd* Load(const std::filesystem::path& file);
    xmlDtd* BuiltIn();

    // Parsed once per file: the program folder may differ between callers in tests.
    std::map<std::filesystem::path, DtdPtr> loaded_;
    DtdPtr builtIn_;
};

}  // namespace zelmora
