/*
 * Parses the HTML once, in the constructor, into a libxml2 tree that the page owns, and answers
 * each query by evaluating XPath over that tree. Text and count queries wrap the caller's
 * expression in string() or count(), while the node query unpacks the resulting node set. Values
 * are copied out before the XPath result is freed, but node pointers lead into the tree itself.
 */
#include "tests/styles/HtmlPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <memory>

namespace zelmora::testing {

namespace {

struct ContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using ObjectPtr = std::unique_ptr<xmlXPathObject, ObjectDeleter>;

ObjectPtr Evaluate(xmlDoc* doc, const std::string& xpath)
{
    std::unique_ptr<xmlXPathContext, ContextDeleter> context(xmlXPathNewContext(doc));
    // The result does not depend on the context, which is freed on return.
    ObjectPtr result(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context.get()));
    if (!result)
        throw xml::XmlError("cannot evaluate XPath '" + xpath + "'");
    return result;
}

}  // namespace

HtmlPage::HtmlPage(std::string_view html)
{
    xml::ErrorCapture errors;
    doc_.reset(htmlReadMemory(html.data(), static_cast<int>(html.size()), "page.html", "UTF-8",
                              HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
    if (!doc_)
        throw xml::XmlError("cannot parse the page HTML: " + errors.First("no document"));
}

std::vector<xmlNode*> HtmlPage::Nodes(const std::string& xpath) const
{
    ObjectPtr result = Evaluate(doc_.get(), xpath);
    std::vector<xmlNode*> nodes;
    // An expression that yields a number or a string, and a node set with no table, both give an
    // empty vector rather than an error.
    if (result->type == XPATH_NODESET && result->nodesetval != nullptr)
        nodes.assign(result->nodesetval->nodeTab, result->nodesetval->nodeTab + result->nodesetval->nodeNr);
    return nodes;
}

std::vector<std::string> HtmlPage::Strings(const std::string& xpath) const
{
    std::vector<std::string> values;
    for (xmlNode* node : Nodes(xpath))
        values.push_back(xml::Text(node));
    return values;
}

std::string HtmlPage::String(const std::string& xpath) const
{
    // XPath's string() takes the first node in document order and turns an empty set into "", so a
    // missing attribute reads as empty text.
    ObjectPtr result = Evaluate(doc_.get(), "string(" + xpath + ")");
    return reinterpret_cast<const char*>(result->stringval);
}

int HtmlPage::Count(const std::string& xpath) const
{
    // count() accepts only a node set; an expression of another type fails to evaluate and throws.
    ObjectPtr result = Evaluate(doc_.get(), "count(" + xpath + ")");
    return static_cast<int>(result->floatval);
}

}  // namespace zelmora::testing
