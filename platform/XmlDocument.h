#pragma once

#include "platform/Errors.h"

#include <libxml/tree.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::xml {

// A failure of the XML library; the message is the library's first error, with its line.
class XmlError : public Error {
public:
    using Error::Error;
};

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// Collects the library's errors on this thread instead of letting it print them; restores the
// previous handler when it goes out of scope.
class ErrorCapture {
public:
    ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    ~ErrorCapture();

    const std::vector<std::string>& Messages() const { return messages_; }
    // The first message, or `fallback` when the library said nothing.
    std::string First(std::string_view fallback) const;

private:
    static void Collect(void* self, xmlError* error);

    std::vector<std::string> messages_;
    xmlStructuredErrorFunc previousHandler_;
    void* previousContext_;
};

// Parses XML from outside: never touches the network, substitutes no entities and loads no
// external DTD. `extraOptions` adds libxml2 XML_PARSE_* flags. Raises XmlError.
DocPtr ParseMemory(std::string_view bytes, const std::string& documentName, int extraOptions = 0);
DocPtr ParseFile(const std::filesystem::path& file, int extraOptions = 0);
// The same for a file whose failure the user sees as one fixed message, whatever went wrong.
DocPtr ParseFileOr(const std::filesystem::path& file, const std::string& failure);

// The document as text in the given encoding, with its declaration; raises XmlError.
std::string Serialize(xmlDoc* doc, const char* encoding = "UTF-8", bool indent = false);

// Small accessors over the tree; names compare exactly.
std::string_view Name(const xmlNode* node);
std::string Text(const xmlNode* node);
std::optional<std::string> Attribute(const xmlNode* node, const char* name);
std::vector<xmlNode*> ChildElements(const xmlNode* node, const char* name = nullptr);
xmlNode* FirstChildElement(const xmlNode* node, const char* name);

// Builders: text is escaped by the library.
DocPtr NewDocument(const char* rootName);
xmlNode* AddElement(xmlNode* parent, const char* name, std::string_view text = {});
void SetAttribute(xmlNode* node, const char* name, std::string_view value);

}  // namespace zelmora::xml
