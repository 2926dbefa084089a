#pragma once

namespace zelmora::editor {

// The page of the paper copy, in millimetres, as the settings keep it: width and height as the
// page is oriented, the four margins, the orientation, and two pages on one sheet.
struct TPageLayout {
    int PageWidth = 210;
    int PageHeight = 297;
    int MarginLeft = 10;
    int MarginRight = 10;
    int MarginTop = 10;
    int MarginBottom = 10;
    bool PagePortrait = true;
    bool PageTwo = false;

    bool operator==(const TPageLayout&) const = default;
};

}  // namespace zelmora::editor
