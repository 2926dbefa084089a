/*
 * Parses, reads, builds and writes libxml2 trees, and turns the library's failures into
 * exceptions. ParseMemory, ParseFile and Serialize each put an ErrorCapture on the stack before
 * they call the library, so that the first error reported during the call can go into the
 * XmlError. A DocPtr owns a whole document; the xmlNode pointers and the names handed out are
 * borrowed from it and die with it. Strings that the library allocates are copied and released
 * here.
 */
#include "platform/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

namespace zelmora::xml {

namespace {

void IgnoreGenericError(void*, const char*, ...) {}

// Initialises the library once and keeps its default handlers from printing to stderr.
void InitialiseLibrary()
{
    // A function-local static is initialised once, even when several threads arrive together.
    static const bool done = [] {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
        return true;
    }();
    (void)done;
}

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Takes over a string allocated by libxml2, which has to go back through xmlFree. Null becomes an
// empty string, so a caller that must tell the two apart checks first, as Attribute does.
std::string Owned(xmlChar* text)
{
    std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

// A caller's extraOptions are ORed onto these, so they can add a flag but never take one away.
constexpr int kSafeOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

}  // namespace

ErrorCapture::ErrorCapture()
{
    InitialiseLibrary();
    // Saved before they are replaced, so captures can nest: the inner one collects while it lives,
    // then the outer one takes over again. This needs them destroyed in reverse order, as stack
    // objects are.
    previousHandler_ = xmlStructuredError;
    previousContext_ = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(this, &ErrorCapture::Collect);
    // libxml2 keeps reporting through the generic handler in places; keep that quiet too.
    xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
}

ErrorCapture::~ErrorCapture() { xmlSetStructuredErrorFunc(previousContext_, previousHandler_); }

void ErrorCapture::Collect(void* self, xmlError* error)
{
    // Warnings are left out so that First() gives a real error.
    if (error == nullptr || error->level == XML_ERR_WARNING)
        return;
    std::string message = error->message != nullptr ? error->message : "unknown XML error";
    // The library ends its messages with a line break, which would split the text from the line
    // number added below.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    if (error->line > 0)
        message += " (line " + std::to_string(error->line) + ")";
    static_cast<ErrorCapture*>(self)->messages_.push_back(std::move(message));
}

std::string ErrorCapture::First(std::string_view fallback) const
{
    return messages_.empty() ? std::string(fallback) : messages_.front();
}

DocPtr ParseMemory(std::string_view bytes, const std::string& documentName, int extraOptions)
{
    ErrorCapture errors;
    DocPtr doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), documentName.c_str(), nullptr,
                             kSafeOptions | extraOptions));
    if (!doc)
        throw XmlError("cannot parse XML '" + documentName + "': " + errors.First("not well-formed"));
    return doc;
}

DocPtr ParseFile(const std::filesystem::path& file, int extraOptions)
{
    ErrorCapture errors;
    DocPtr doc(xmlReadFile(file.c_str(), nullptr, kSafeOptions | extraOptions));
    if (!doc)
        throw XmlError("cannot parse XML '" + file.string() + "': " + errors.First("cannot read the file"));
    return doc;
}

DocPtr ParseFileOr(const std::filesystem::path& file, const std::string& failure)
{
    try {
        return ParseFile(file);
    } catch (const XmlError&) {
        // This is a plain Error, so a handler for XmlError does not catch it, and the library's
        // own message is dropped.
        throw Error(failure);
    }
}

std::string Serialize(xmlDoc* doc, const char* encoding, bool indent)
{
    ErrorCapture errors;
    xmlChar* text = nullptr;
    int size = 0;
    // The library allocates the text; the pointer stays null when it fails, for example on an
    // encoding it does not know.
    xmlDocDumpFormatMemoryEnc(doc, &text, &size, encoding, indent ? 1 : 0);
    if (text == nullptr)
        throw XmlError("cannot write XML in " + std::string(encoding) + ": " + errors.First("serialisation failed"));
    // The length comes from size and not from a terminating zero, since UTF-16 output has zero
    // bytes inside.
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}

std::string_view Name(const xmlNode* node)
{
    return node != nullptr && node->name != nullptr ? reinterpret_cast<const char*>(node->name) : "";
}

// Joins the text of all descendants: <a>x<b>y</b></a> gives "xy".
std::string Text(const xmlNode* node) { return Owned(xmlNodeGetContent(node)); }

std::optional<std::string> Attribute(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, X(name));
    // An absent attribute gives nullopt, while one that is present but empty gives an empty
    // string.
    if (value == nullptr)
        return std::nullopt;
    return Owned(value);
}

std::vector<xmlNode*> ChildElements(const xmlNode* node, const char* name)
{
    std::vector<xmlNode*> children;
    // Looks at direct children only, in document order, and node must not be null. The type test
    // skips the text nodes that line breaks between elements leave behind.
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && (name == nullptr || Name(child) == name))
            children.push_back(child);
    }
    return children;
}

xmlNode* FirstChildElement(const xmlNode* node, const char* name)
{
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && Name(child) == name)
            return child;
    }
    return nullptr;
}

DocPtr NewDocument(const char* rootName)
{
    InitialiseLibrary();
    DocPtr doc(xmlNewDoc(X("1.0")));
    xmlDocSetRootElement(doc.get(), xmlNewDocNode(doc.get(), nullptr, X(rootName), nullptr));
    return doc;
}

xmlNode* AddElement(xmlNode* parent, const char* name, std::string_view text)
{
    // The text is not passed here because xmlNewChild reads its content argument as markup, where
    // the "&" of "R&D" would start an entity reference. With a null namespace the child takes over
    // its parent's.
    xmlNode* child = xmlNewChild(parent, nullptr, X(name), nullptr);
    if (text.empty())
        return child;
    const auto* bytes = reinterpret_cast<const xmlChar*>(text.data());
    const int size = static_cast<int>(text.size());
    xmlDict* dict = child->doc != nullptr ? child->doc->dict : nullptr;
    if (dict == nullptr) {
        xmlNodeAddContentLen(child, bytes, size);
        return child;
    }
    // A document with a dictionary keeps its texts there too, as the parser does: the same few
    // figures and names recur in every result of a long list. The library frees only what the
    // dictionary does not own.
    xmlNode* content = xmlNewDocText(child->doc, nullptr);
    // The dictionary owns the returned string, so it must not be changed or freed through this
    // node; the cast only fits the field's type. The node was created with null content so that no
    // private copy is left behind.
    content->content = const_cast<xmlChar*>(xmlDictLookup(dict, bytes, size));
    xmlAddChild(child, content);
    return child;
}

void SetAttribute(xmlNode* node, const char* name, std::string_view value)
{
    // The temporary string supplies the terminating zero that a string_view may lack. An attribute
    // that already exists gets the new value.
    xmlSetProp(node, X(name), X(std::string(value).c_str()));
}

}  // namespace zelmora::xml
