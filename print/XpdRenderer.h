#pragma once

#include "print/PageSettings.h"
#include "print/PrintContent.h"

#include <libxml/tree.h>

#include <filesystem>

namespace zelmora::print {

// Largest font size in points, and most table columns, that a print document can ask for.
constexpr int kMaxFontSize = 1638;
constexpr int kMaxTableColumns = 63;

// Lays a print document (the "xpd:" elements) out as paragraphs, runs, pictures and tables.
// One renderer serves many renderings; each starts from a clean state.
class XpdRenderer {
public:
    PrintContent Render(const xmlNode* document, const TextStyle& defaultFont,
                        const std::filesystem::path& baseFolder);

private:
    void RenderChildren(const xmlNode* node);
    void RenderElement(const xmlNode* element);
    void RenderText(const std::string& raw);
    void RenderStyled(const xmlNode* element);
    void RenderParagraph(const xmlNode* element);
    void RenderLineBreak();
    void RenderImage(const xmlNode* element);
    void RenderTable(const xmlNode* element);
    void RenderCell(const xmlNode* element, Cell& cell);
    Item& Add(Item item);
    void AddEmptyParagraph(int paragraph);

    PrintContent content_;
    std::filesystem::path baseFolder_;
    Content* target_ = nullptr;
    int curPara_ = kLeft;
    int curTextStyle_ = 0;
    bool newParagraph_ = false;
    bool lineBreak_ = false;
    bool pageBreak_ = false;
};

}  // namespace zelmora::print
