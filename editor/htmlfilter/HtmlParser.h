#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora {

// Attributes of one tag as name and value, in the order written; names are lower case.
using TAttributeList = std::vector<std::pair<std::string, std::string>>;

// Reads HTML as a browser would (libxml2's HTML parser) and reports its elements and visible text.
// Comments and the content of script, style, title and head never reach the events; every text is
// reported with its white space runs collapsed to one space and escaped for XML, so it can be
// written out as it is.
class THtmlParser {
public:
    using OpenTagEvent = std::function<void(THtmlParser& sender, const std::string& name, const TAttributeList& attributes)>;
    using TextEvent = std::function<void(THtmlParser& sender, const std::string& text)>;
    using CloseTagEvent = std::function<void(THtmlParser& sender, const std::string& name)>;

    THtmlParser();

    // Closing events come for every opened element, also for empty elements ("br", "img") and for
    // elements the source leaves open, so opens and closes always pair up.
    void Parse(std::string_view html);

    // Tags renamed before they are reported: "strong=b", "em=i", then "div=p", because the browser
    // starts every new paragraph and every aligned line as a "div", and "li=p", because the stored
    // vocabulary has no lists and an item's text would otherwise run into the next one.
    std::vector<std::pair<std::string, std::string>> Synonyms;
    std::string MapSynonym(const std::string& name) const;

    OpenTagEvent OnOpenTag;
    TextEvent OnText;
    CloseTagEvent OnCloseTag;

private:
    struct Sax;

    void StartElement(const char* name, const char** attributes);
    void EndElement(const char* name);
    void Characters(std::string_view text);
    void FlushText();

    std::string text_;
    int hiddenDepth_ = 0;
};

}  // namespace zelmora
