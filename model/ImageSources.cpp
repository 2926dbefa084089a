/*
 * Rewrites src attributes in place: an XPath query collects them, then each value is read,
 * prefixed and written back. The query objects are released by smart pointers on every way out. A
 * second call on the same document would prefix the values again.
 */
#include "model/ImageSources.h"

#include "model/WorkFolder.h"

#include <libxml/xpath.h>

#include <memory>
#include <new>
#include <string>

namespace zelmora {

namespace {

struct XPathContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

}  // namespace

void PrefixImageSources(xmlNode* node)
{
    if (node == nullptr || node->doc == nullptr)
        return;
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(node->doc));
    if (!context)
        throw std::bad_alloc();
    context->node = node;
    // The leading "//" starts at the document root whatever the context node is; a src attribute
    // in a namespace does not match.
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//@src"), context.get()));
    if (!result || result->nodesetval == nullptr)
        return;
    const std::string folder = WorkFolder().string() + "/";
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        auto* attribute = reinterpret_cast<xmlAttr*>(result->nodesetval->nodeTab[i]);
        xmlChar* raw = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
        std::string value = folder + (raw != nullptr ? reinterpret_cast<const char*>(raw) : "");
        // The content is a copy owned here, and value already holds its text.
        xmlFree(raw);
        // Set as plain text: a value holding "&" must not be read as an entity reference.
        xmlSetNsProp(attribute->parent, attribute->ns, attribute->name, reinterpret_cast<const xmlChar*>(value.c_str()));
    }
}

}  // namespace zelmora
