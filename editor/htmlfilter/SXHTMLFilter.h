#pragma once

#include "editor/htmlfilter/HtmlDom.h"
#include "editor/htmlfilter/SXContentList.h"

#include <string_view>

namespace zelmora {

// Turns whatever HTML the editing surface, the clipboard or an import hands over into the small
// vocabulary a test stores, split into HTML runs and answer fields (pictures whose ALT is
// "###ANSW!###"). Any text is accepted; what cannot be placed is dropped, never reported.
class TSXHTMLFilter {
public:
    // Rebuilds Content from `html`; the previous result is gone.
    void Filter(std::string_view html);

    TSXContentList Content;
    THtmlDom Dom;

private:
    void Write(const THtmlDomNode& node);
};

// The editor's one filter. Not reentrant: the windows' thread only.
TSXHTMLFilter& HTMLFilter();

}  // namespace zelmora
