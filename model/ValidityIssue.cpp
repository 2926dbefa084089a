/*
 * Turns libxml2's validation errors into issues with a code and the names involved, and issues
 * into English and Russian messages. ClassifyValidityError maps the library's code to one of ours;
 * for content and attribute value errors, which the library reports in general terms, it looks
 * into the element and the DTD again to find the exact cause. The resulting code selects a text in
 * two parallel tables, and a code found in neither gets a general sentence. EInvalidDocument
 * carries both wordings, made at the moment it is thrown.
 */
#include "model/ValidityIssue.h"

#include "platform/XmlDocument.h"

#include <libxml/valid.h>
#include <libxml/xmlregexp.h>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace zelmora {

namespace {

// One row of a message table. A new code needs a row in both tables; a row missing from one gives
// the general sentence in that language only.
struct CodeText {
    ValidityCode code;
    const char* text;
};

// %1 is the reported node's name, %2 its parent's name.
constexpr std::array kTexts{
    CodeText{ValidityCode::NoDtd, "Document does not contain or reference a DTD."},
    CodeText{ValidityCode::BadDtd, "Bad DTD structure."},
    CodeText{ValidityCode::NoDocument, "No document to check."},
    CodeText{ValidityCode::RootName, "Document name does not match DTD name."},
    CodeText{ValidityCode::UndeclaredElement, "Element '%1' not defined in the DTD."},
    CodeText{ValidityCode::NotEmpty, "Element '%1' is declared as empty but is not empty."},
    CodeText{ValidityCode::ChildNotAllowed, "Element '%1' not allowed as a child element of '%2'."},
    CodeText{ValidityCode::MissingChild, "Element '%1' is missing a required child element."},
    CodeText{ValidityCode::UndeclaredChild, "Element '%1' contains a child element that is not defined in the DTD."},
    CodeText{ValidityCode::NoAttributes,
             "Element '%1' is defined as having attributes in the DTD but does not contain any attributes in the "
             "document."},
    CodeText{ValidityCode::FixedValue,
             "Attribute '%1' of element '%2' is assigned a fixed value in the DTD but is assigned a different value "
             "in the document."},
    CodeText{ValidityCode::NotEnumerated, "Attribute '%1' is not an enumerated value."},
    CodeText{ValidityCode::MissingAttribute, "Required attribute '%1' but not present."},
    CodeText{ValidityCode::UnexpectedAttribute, "Attribute '%1' was not expected."},
};

// The same failures in the Russian words the console tells an administrator.
constexpr std::array kWords{
    CodeText{ValidityCode::NoDtd, "в файле нет ссылки на схему теста (DTD)"},
    CodeText{ValidityCode::BadDtd, "схема теста (DTD) в файле описана неверно"},
    CodeText{ValidityCode::NoDocument, "в файле нет документа"},
    CodeText{ValidityCode::RootName, "корневой элемент файла не тот, что требует схема теста"},
    CodeText{ValidityCode::UndeclaredElement, "элемент «%1» не описан в схеме теста"},
    CodeText{ValidityCode::NotEmpty, "элемент «%1» по схеме теста пустой, но в нем что-то есть"},
    CodeText{ValidityCode::ChildNotAllowed, "элемент «%1» не может находиться внутри элемента «%2»"},
    CodeText{ValidityCode::MissingChild, "в элементе «%1» не хватает обязательного вложенного элемента"},
    CodeText{ValidityCode::UndeclaredChild, "в элементе «%1» есть элемент, не описанный в схеме теста"},
    CodeText{ValidityCode::NoAttributes, "у элемента «%1» нет ни одного из атрибутов, которые требует схема теста"},
    CodeText{ValidityCode::FixedValue, "у атрибута «%1» элемента «%2» не то значение, которое задает схема теста"},
    CodeText{ValidityCode::NotEnumerated, "у атрибута «%1» недопустимое значение"},
    CodeText{ValidityCode::MissingAttribute, "нет обязательного атрибута «%1»"},
    CodeText{ValidityCode::UnexpectedAttribute, "атрибут «%1» не предусмотрен схемой теста"},
};

// Finds the text for a code and puts in the names, or returns nothing when the table has no such
// code. `code` is a plain int because an issue may carry libxml2's own number instead of a
// ValidityCode.
template <std::size_t N>
std::optional<std::string> Filled(const std::array<CodeText, N>& texts, int code, const std::string& node,
                                  const std::string& parent)
{
    for (const CodeText& entry : texts) {
        if (static_cast<int>(entry.code) != code)
            continue;
        std::string text;
        for (const char* p = entry.text; *p != '\0'; ++p) {
            // Only the template is scanned, so a "%1" inside an inserted name stays as it is. The
            // increment below moves to the digit and the loop's own step moves past it. With node
            // "b" and parent "a", "'%1' ... '%2'" becomes "'b' ... 'a'".
            if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
                text += *++p == '1' ? node : parent;
            } else {
                text += *p;
            }
        }
        return text;
    }
    return std::nullopt;
}

// The strings of an xmlError may be null, and std::string must not be built from null.
std::string Str(const char* text) { return text != nullptr ? text : ""; }

std::string NameOf(const xmlNode* node)
{
    if (node == nullptr)
        return {};
    // Text has no element name to report; the "#" keeps it apart from an element that is really
    // called "text".
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return "#text";
    return std::string(xml::Name(node));
}

// libxml2 reads up to a terminating NUL, which a string_view does not promise, so pass only views
// of whole strings, as the callers here do.
const xmlChar* X(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }

// Null when the DTD does not declare the element; ContentIssue relies on this to tell undeclared
// elements from misplaced ones.
xmlElement* Declaration(xmlDtd* dtd, const xmlNode* element)
{
    return xmlGetDtdElementDesc(dtd, element->name);
}

// True when `name` occurs anywhere in a content model: for mixed content that is all it takes.
bool Mentions(const xmlElementContent* content, const xmlChar* name)
{
    if (content == nullptr)
        return false;
    if (content->type == XML_ELEMENT_CONTENT_ELEMENT && xmlStrEqual(content->name, name))
        return true;
    // A content model is a binary tree of sequences and choices, with names at its leaves. Order
    // and repetition are ignored.
    return Mentions(content->c1, name) || Mentions(content->c2, name);
}

bool IsContentText(const xmlNode* node)
{
    // White space between child elements is only layout and must not be blamed for a failure.
    return (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && !xmlIsBlankNode(node);
}

struct ExecDeleter {
    void operator()(xmlRegExecCtxt* exec) const { xmlRegFreeExecCtxt(exec); }
};

// Walks the children of an element whose content does not fit its declaration and names the
// first child that breaks it, or the element itself when a required child is missing.
ValidityIssue ContentIssue(const xmlNode* parent, xmlDtd* dtd)
{
    const std::string parentName = NameOf(parent);
    // Undeclared children are looked for first, over the whole list. Otherwise such a child would
    // be reported as merely misplaced, or an earlier misplaced one would hide it.
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && Declaration(dtd, child) == nullptr)
            return ValidityIssue::Of(ValidityCode::UndeclaredChild, parentName);
    }
    xmlElement* declaration = Declaration(dtd, parent);
    if (declaration == nullptr)
        return ValidityIssue::Of(ValidityCode::UndeclaredElement, parentName);
    // An element declared empty has no model to walk, so the cause is given without naming a
    // child.
    if (declaration->etype == XML_ELEMENT_TYPE_EMPTY)
        return ValidityIssue::Of(ValidityCode::NotEmpty, parentName);

    // contModel is the compiled form of the declared content, which libxml2 builds while
    // validating, so this function is meant to run after a validation against the same DTD.
    if (declaration->etype == XML_ELEMENT_TYPE_ELEMENT && declaration->contModel != nullptr) {
        std::unique_ptr<xmlRegExecCtxt, ExecDeleter> exec(
            xmlRegNewExecCtxt(declaration->contModel, nullptr, nullptr));
        for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
            // Each child name is fed to the automaton, and a negative result means that no
            // continuation fits. For the model (a, b?, c) with the children a, d, the push of d
            // fails and d is named. Comments and processing instructions are passed over.
            if (IsContentText(child) ||
                (child->type == XML_ELEMENT_NODE && xmlRegExecPushString(exec.get(), child->name, nullptr) < 0))
                return ValidityIssue::Of(ValidityCode::ChildNotAllowed, NameOf(child), parentName);
        }
        // A null string marks the end of the input, and 1 means that the model is complete. For
        // (a, b?, c) with the children a, b, each push is accepted but the end is not, because c
        // is still due.
        if (xmlRegExecPushString(exec.get(), nullptr, nullptr) != 1)
            return ValidityIssue::Of(ValidityCode::MissingChild, parentName);
    } else {
        // Without a compiled sequence only membership can be checked: an element must be mentioned
        // in the model, and text is accepted only in mixed content.
        for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
            const bool refused = child->type == XML_ELEMENT_NODE ? !Mentions(declaration->content, child->name)
                                                                  : IsContentText(child) &&
                                                                        declaration->etype !=
                                                                            XML_ELEMENT_TYPE_MIXED;
            if (refused)
                return ValidityIssue::Of(ValidityCode::ChildNotAllowed, NameOf(child), parentName);
        }
    }
    // No single child could be blamed, so libxml2's general code is kept with the parent's name.
    return ValidityIssue{XML_DTD_CONTENT_MODEL, parentName, {}};
}

ValidityIssue AttributeValueIssue(const xmlError& error, const xmlNode* element, xmlDtd* dtd)
{
    // libxml2 names the attribute first for a syntax or fixed-value failure and second (after the
    // value) for one outside an enumeration.
    const std::string second = Str(error.str2);
    // For value "x" of an enumerated attribute "random", the strings are "x" and "random", so the
    // second one finds the declaration. If it is not an enumerated attribute of this element, the
    // other order is tried below.
    if (!second.empty()) {
        const xmlAttribute* declaration = xmlGetDtdAttrDesc(dtd, element->name, X(second));
        if (declaration != nullptr && declaration->atype == XML_ATTRIBUTE_ENUMERATION)
            return ValidityIssue::Of(ValidityCode::NotEnumerated, second);
    }
    const std::string first = Str(error.str1);
    const xmlAttribute* declaration = xmlGetDtdAttrDesc(dtd, element->name, X(first));
    if (declaration != nullptr && declaration->def == XML_ATTRIBUTE_FIXED)
        return ValidityIssue::Of(ValidityCode::FixedValue, first, NameOf(element));
    // Neither enumerated nor fixed: the library's code is passed on with the attribute's name.
    return ValidityIssue{error.code, first, {}};
}

}  // namespace

ValidityIssue ValidityIssue::Of(ValidityCode code, std::string node, std::string parent)
{
    // The code is stored as an int, so that one field can hold our codes and libxml2's alike.
    return ValidityIssue{static_cast<int>(code), std::move(node), std::move(parent)};
}

std::string ValidityIssue::Message() const
{
    if (std::optional<std::string> text = Filled(kTexts, code, node, parent))
        return *text;
    // The number is included because it is the only clue to a failure that has no text of its own.
    return "Unknown validation error " + std::to_string(code) + ", node '" + node + "'";
}

std::string ValidityIssue::Words() const
{
    if (std::optional<std::string> text = Filled(kWords, code, node, parent))
        return *text;
    return "содержимое элемента «" + node + "» не соответствует схеме теста";
}

// Both wordings and the code are copied out of the issue, so the exception does not depend on it
// afterwards.
EInvalidDocument::EInvalidDocument(const ValidityIssue& issue)
    : Error(issue.Message()), code_(issue.code), words_(issue.Words())
{
}

// The error's node points into the validated document, which must still exist here, and `dtd` must
// be the schema it was validated against.
ValidityIssue ClassifyValidityError(const xmlError& error, xmlDtd* dtd)
{
    const auto* node = static_cast<const xmlNode*>(error.node);
    // The node may be missing or of another kind. Fields such as the attribute list may be read
    // only from an element, so the cases below fall back on the error's strings.
    const bool onElement = node != nullptr && node->type == XML_ELEMENT_NODE;
    switch (error.code) {
    case XML_DTD_UNKNOWN_ELEM:
        return ValidityIssue::Of(ValidityCode::UndeclaredElement, onElement ? NameOf(node) : Str(error.str1));
    case XML_DTD_NOT_EMPTY:
        return ValidityIssue::Of(ValidityCode::NotEmpty, onElement ? NameOf(node) : Str(error.str1));
    case XML_DTD_CONTENT_MODEL:
    case XML_DTD_INVALID_CHILD:
    case XML_DTD_NOT_PCDATA:
        // All three codes say only that the content does not fit; the walk over the children finds
        // out why.
        if (onElement)
            return ContentIssue(node, dtd);
        break;
    case XML_DTD_MISSING_ATTRIBUTE:
        // An element with no attributes at all gets its own message. If "rating" is required, a
        // bare <answer> is reported by the element's name, while <answer right="1"> is reported by
        // the missing "rating".
        if (onElement && node->properties == nullptr)
            return ValidityIssue::Of(ValidityCode::NoAttributes, NameOf(node));
        // Here libxml2 gives the element first and the attribute second, the reverse of the
        // fixed-value case below.
        return ValidityIssue::Of(ValidityCode::MissingAttribute, Str(error.str2));
    case XML_DTD_ATTRIBUTE_DEFAULT:
        return ValidityIssue::Of(ValidityCode::FixedValue, Str(error.str1), Str(error.str2));
    case XML_DTD_ATTRIBUTE_VALUE:
        if (onElement)
            return AttributeValueIssue(error, node, dtd);
        break;
    case XML_DTD_UNKNOWN_ATTRIBUTE:
        return ValidityIssue::Of(ValidityCode::UnexpectedAttribute, Str(error.str1));
    default:
        break;
    }
    // Reached by codes not handled above and by those that needed an element but had none. The
    // library's code is kept, with the best name available.
    return ValidityIssue{error.code, node != nullptr ? NameOf(node) : Str(error.str1), {}};
}

}  // namespace zelmora
