#pragma once

#include "model/MarkProfile.h"
#include "model/TestSchema.h"
#include "platform/XmlDocument.h"

#include <libxml/tree.h>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class TQuestion;
class TSection;
class TTestDoc;
class TTestMessage;

// Reads and writes the test file content.xml, the single items that the clipboard exchanges, and
// mark profile files. Every program makes one at start.
//
// Test files come from outside: they are parsed without network access and without entities, and
// checked against our own schemas only.
class TTestParserObj {
public:
    TTestParserObj();
    TTestParserObj(const TTestParserObj&) = delete;
    TTestParserObj& operator=(const TTestParserObj&) = delete;
    ~TTestParserObj();

    // Loads a test into `document`, which should be empty (callers Clear it first), and returns the
    // file's encoding: "UTF-8", "UTF-16", "ISO-8859-1", "Windows-1251" or "Unknown". A file that is
    // not well-formed raises xml::XmlError, one that its schema refuses EInvalidDocument, one whose
    // content is wrong Error with the user's message; the document may then be partly filled.
    std::string LoadFromFile(const std::filesystem::path& file, TTestDoc& document);
    std::string LoadFromStream(std::istream& stream, TTestDoc& document);
    std::string LoadFromMemory(std::string_view bytes, TTestDoc& document, const std::string& name = "content.xml");
    // The two halves of a load, for a reader that keeps the checked tree of a file and loads it into
    // many documents: the text parsed, its tables normalised and checked against its schema (raises
    // as LoadFromMemory), and the tree then read into `document`, which should be empty. The tree
    // is only read.
    xml::DocPtr ParseChecked(std::string_view bytes, const std::string& name);
    void LoadFromTree(const xmlDoc& tree, TTestDoc& document);

    // Writes `document` in the encoding named (one of the four, spelt exactly; any other name gives
    // UTF-8) and returns the encoding written, which is also what the file declares. A character the
    // encoding cannot hold raises EBadEncoding and leaves an existing file as it was.
    std::string SaveToFile(const TTestDoc& document, const std::filesystem::path& file, std::string_view encoding);

    // The document that the single-item readers and writers work in.
    void SetDocument(TTestDoc* document) { document_ = document; }
    TTestDoc* Document() const { return document_; }

    // Single items of the current document. `keepIds` is true for a whole file; the clipboard passes
    // false: no ids are taken or written and every reference is a position.
    void ReadTest(const xmlNode* root);
    void ReadQuestion(TQuestion& question, const xmlNode* element, bool keepIds);
    void ReadSection(TSection& section, const xmlNode* element, bool keepIds);
    void ReadMessage(TTestMessage& message, const xmlNode* element, bool keepIds);
    void WriteQuestion(const TQuestion& question, std::vector<std::string>& lines, bool keepIds) const;
    void WriteSection(const TSection& section, std::vector<std::string>& lines, bool keepIds) const;
    void WriteMessage(const TTestMessage& message, std::vector<std::string>& lines, bool keepIds) const;

    static void NormalizeTables(xmlNode* root);
    // The schema file for a document type's system identifier, for readers of test files that
    // look into them without loading a document.
    static std::filesystem::path SchemaPath(std::string_view systemId) { return TTestSchema::SchemaPath(systemId); }
    // Raises unless every schema of the test file is found and reads (TTestSchema::CheckAll).
    void CheckSchemas() { schema_.CheckAll(); }

    // Mark profile files. Loading gives no profile for a file with another root or an empty one,
    // raises Error "Cannot load Xml File" for one that does not parse and EConvertError for a
    // threshold that is not an integer.
    std::unique_ptr<TMarkProfile> LoadMarkProfile(const std::filesystem::path& file) const;
    void SaveMarkProfile(const TMarkProfile& profile, const std::filesystem::path& file) const;

private:
    TTestDoc& Current() const;

    TTestDoc* document_ = nullptr;
    TTestSchema schema_;
};

}  // namespace zelmora
