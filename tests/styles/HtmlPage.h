#pragma once

#include "platform/XmlDocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::testing {

// A rendered page read back as a browser would (libxml2's HTML parser), asked with XPath.
class HtmlPage {
public:
    explicit HtmlPage(std::string_view html);

    // The string value of each node the expression selects (attribute value or element text).
    std::vector<std::string> Strings(const std::string& xpath) const;
    // Any expression, converted with XPath's string() (so "normalize-space(//h1)" works).
    std::string String(const std::string& xpath) const;
    int Count(const std::string& xpath) const;
    // The selected nodes; they live as long as the page.
    std::vector<xmlNode*> Nodes(const std::string& xpath) const;

    xmlDoc* Doc() const { return doc_.get(); }

private:
    xml::DocPtr doc_;
};

}  // namespace zelmora::testing
