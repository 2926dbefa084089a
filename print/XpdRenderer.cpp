/*
 * Walks the document's element tree depth first and turns it into a flat list of items, with a
 * separate list for each table cell. Paragraphs, line breaks and page breaks are mostly not items
 * themselves: they set pending flags, which the next item able to carry them takes and clears. The
 * current style is an index that a styled element changes and puts back when it ends, and target_
 * is the list that Add appends to, swapped while a cell is rendered. Render resets all this state
 * first, because the same object is used again.
 */
#include "print/XpdRenderer.h"

#include "model/Tools.h"
#include "platform/XmlDocument.h"
#include "print/PrintAttributes.h"

#include <algorithm>

namespace zelmora::print {
namespace {

// A missing attribute gives nullopt and an empty one gives an empty view, and callers rely on the
// difference. The view points into the document's own text, so it must not outlive the node.
std::optional<std::string_view> Attr(const xmlNode* node, const char* name)
{
    const xmlAttr* attribute = xmlHasProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!attribute)
        return std::nullopt;
    const xmlNode* text = attribute->children;
    if (!text || !text->content)
        return std::string_view();
    // Attribute values hold one text node: entity substitution is off when print documents load.
    return std::string_view(reinterpret_cast<const char*>(text->content));
}

// The name as written, prefix included, whether or not the document declares the prefix.
std::string QualifiedName(const xmlNode* node)
{
    std::string name;
    // For an undeclared prefix libxml2 sets no namespace and keeps "xpd:par" whole as the node's
    // name, so both cases end in the same string.
    if (node->ns && node->ns->prefix) {
        name = reinterpret_cast<const char*>(node->ns->prefix);
        name += ':';
    }
    name += xml::Name(node);
    return name;
}

// Takes direct children only, so the rows of a table nested in a cell are not counted as rows of
// the outer table.
std::vector<const xmlNode*> Children(const xmlNode* node, std::string_view name)
{
    std::vector<const xmlNode*> children;
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && QualifiedName(child) == name)
            children.push_back(child);
    return children;
}

}  // namespace

PrintContent XpdRenderer::Render(const xmlNode* document, const TextStyle& defaultFont,
                                 const std::filesystem::path& baseFolder)
{
    content_ = PrintContent();
    // The default font goes in first, so that curTextStyle_ = 0 below refers to it. Its size is
    // held to the same range as sizes read from the document.
    TextStyle base = defaultFont;
    base.size = std::clamp(base.size, 1, kMaxFontSize);
    content_.styles.push_back(base);
    baseFolder_ = baseFolder;
    target_ = &content_.body;
    curPara_ = kLeft;
    curTextStyle_ = 0;
    // A break left pending at the end of the previous document must not move into this one.
    newParagraph_ = false;
    lineBreak_ = false;
    pageBreak_ = false;
    if (document)
        RenderChildren(document);
    // target_ points into content_, which is about to be moved out to the caller.
    target_ = nullptr;
    return std::move(content_);
}

void XpdRenderer::RenderChildren(const xmlNode* node)
{
    // CDATA is treated as ordinary text, so its white space collapses too. Comments and other node
    // types are skipped.
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            RenderElement(child);
        else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            RenderText(child->content ? reinterpret_cast<const char*>(child->content) : "");
    }
}

void XpdRenderer::RenderElement(const xmlNode* element)
{
    // An element without a branch here is transparent: its children are rendered as if they stood
    // in its place.
    const std::string name = QualifiedName(element);
    if (name == "xpd:font" || name == "xpd:sub" || name == "xpd:sup")
        RenderStyled(element);
    else if (name == "xpd:par")
        RenderParagraph(element);
    else if (name == "xpd:line-break")
        RenderLineBreak();
    else if (name == "xpd:page-break")
        pageBreak_ = true;
    else if (name == "xpd:image")
        RenderImage(element);
    else if (name == "xpd:table")
        RenderTable(element);
    else
        RenderChildren(element);
}

Item& XpdRenderer::Add(Item item)
{
    target_->items.push_back(std::move(item));
    return target_->items.back();
}

// Adds an item without text that only opens a paragraph. A pending page break is not taken and
// waits for the next item.
void XpdRenderer::AddEmptyParagraph(int paragraph)
{
    Item item;
    item.paragraph = paragraph;
    item.style = curTextStyle_;
    Add(std::move(item));
}

void XpdRenderer::RenderText(const std::string& raw)
{
    std::string text = CollapseSpaces(raw);
    // Blank nodes are the layout of the document's source, never content (also between two runs).
    if (text == " ")
        return;
    Item item;
    item.style = curTextStyle_;
    if (newParagraph_) {
        // A paragraph does not start with a space, so " Hello" becomes "Hello" here, while in
        // mid-paragraph the space stays because it separates two runs.
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        // The paragraph stays pending, so later content can still open it or RenderParagraph can
        // add an empty one.
        if (text.empty())
            return;
        // Opening a paragraph starts a new line anyway, so a line break pending at its start is
        // used up with it.
        item.paragraph = curPara_;
        newParagraph_ = false;
        lineBreak_ = false;
    } else if (lineBreak_) {
        item.newLine = true;
        lineBreak_ = false;
    }
    item.text = std::move(text);
    item.pageBreakBefore = pageBreak_;
    pageBreak_ = false;
    Add(std::move(item));
}

void XpdRenderer::RenderStyled(const xmlNode* element)
{
    // This must be a copy of the enclosing style: attributes that are absent keep the inherited
    // values, and the enclosing style itself stays as it is.
    TextStyle style = content_.styles[curTextStyle_];
    const std::string name = QualifiedName(element);
    if (name == "xpd:sub") {
        style.script = Script::Sub;
    } else if (name == "xpd:sup") {
        style.script = Script::Super;
    } else {
        if (const auto face = Attr(element, "name"); face && !face->empty())
            style.face = std::string(*face);
        // A size of 0 becomes 1 and one of 5000 becomes kMaxFontSize.
        if (const auto size = Attr(element, "size"))
            style.size = std::clamp(IntegerOr(size, 12), 1, kMaxFontSize);
        if (const auto codes = Attr(element, "style"))
            ApplyFontStyle(*codes, style);
        if (const auto color = Attr(element, "color"))
            style.color = ColorOr(color, kBlack);
    }
    // Each nesting level keeps its own previous index, so the style unwinds one element at a time.
    const int previous = curTextStyle_;
    curTextStyle_ = content_.StyleIndex(style);
    RenderChildren(element);
    curTextStyle_ = previous;
}

void XpdRenderer::RenderParagraph(const xmlNode* element)
{
    curPara_ = AlignOr(Attr(element, "align"), kLeft);
    newParagraph_ = true;
    lineBreak_ = false;
    RenderChildren(element);
    // Still set when no text or picture took it, so an empty paragraph keeps its line. A table
    // sets it again, so a paragraph that ends in a table gets an empty one after it.
    if (newParagraph_) {
        AddEmptyParagraph(curPara_);
        newParagraph_ = false;
    }
}

void XpdRenderer::RenderLineBreak()
{
    // A single break waits for the content after it, and a second one in a row adds an empty line
    // for the first. So "a", break, break, "b" gives "a", an empty item with newLine, and "b" with
    // newLine.
    if (lineBreak_) {
        Item item;
        item.newLine = true;
        item.style = curTextStyle_;
        Add(std::move(item));
    }
    lineBreak_ = true;
}

void XpdRenderer::RenderImage(const xmlNode* element)
{
    const auto source = Attr(element, "src");
    const auto file = source ? ResolvePicturePath(*source, baseFolder_) : std::nullopt;
    auto picture = file ? LoadPicture(*file) : std::nullopt;
    // No item is added, so the pending paragraph and breaks pass on to whatever comes next.
    if (!picture)
        return;
    // Each side falls back to the picture's own size separately, without keeping proportions:
    // width 100 on a 48 by 32 picture shows it 100 by 32.
    picture->shownWidth = std::clamp(IntegerOr(Attr(element, "width"), picture->width), 1, kMaxPictureSide);
    picture->shownHeight =
        std::clamp(IntegerOr(Attr(element, "height"), picture->height), 1, kMaxPictureSide);
    picture->align = PictureAlignOr(Attr(element, "align"), PictureAlign::Baseline);

    Item item;
    item.kind = Item::Kind::Picture;
    // After a line break a picture opens a new paragraph, where text would only set newLine.
    if (newParagraph_ || lineBreak_) {
        item.paragraph = curPara_;
        newParagraph_ = false;
        lineBreak_ = false;
    }
    // A left or right picture opens a paragraph with that alignment even in mid-line, overriding
    // curPara_. An absent attribute equals neither string.
    const auto align = Attr(element, "align");
    if (align == "left")
        item.paragraph = kLeft;
    else if (align == "right")
        item.paragraph = kRight;
    item.picture = std::move(*picture);
    Item& added = Add(std::move(item));
    if (pageBreak_) {
        added.pageBreakBefore = true;
        pageBreak_ = false;
    }
}

void XpdRenderer::RenderTable(const xmlNode* element)
{
    // Taken out before the cells are rendered, or the first item inside a cell would carry the
    // break instead of the table.
    const bool pageBreak = pageBreak_;
    pageBreak_ = false;

    const std::vector<const xmlNode*> rowElements = Children(element, "xpd:table-row");
    // The first row alone sets the number of columns: cells with colspan 2 and 1 make 3. Each span
    // is clamped before it is added, so a huge value cannot overflow the sum.
    int columns = 0;
    if (!rowElements.empty())
        for (const xmlNode* cell : Children(rowElements.front(), "xpd:table-cell"))
            columns += std::clamp(IntegerOr(Attr(cell, "colspan"), 1), 1, kMaxTableColumns);
    columns = std::min(columns, kMaxTableColumns);
    if (rowElements.empty() || columns == 0) {
        // No item to carry the break: it waits for the next one.
        pageBreak_ = pageBreak;
        return;
    }

    auto table = std::make_shared<Table>();
    table->columns = columns;
    table->width = SizeValue(Attr(element, "width").value_or(""));
    table->border = IntegerOr(Attr(element, "border"), 0);
    // Without the attribute the value that Table starts with is kept.
    if (Attr(element, "cellspacing"))
        table->cellSpacing = IntegerOr(Attr(element, "cellspacing"), 1);
    table->cellPadding = IntegerOr(Attr(element, "cellpadding"), 1);
    table->background = ColorOr(Attr(element, "bgcolor"), kWhite);
    table->align = AlignOr(Attr(element, "align"), kLeft);

    const int rows = static_cast<int>(rowElements.size());
    // covered[r][c] is true once a cell occupies that place, directly or by a span. If a cell at
    // row 0, column 0 has rowspan 2, the first cell of row 1 finds column 0 taken and moves to
    // column 1.
    std::vector<std::vector<bool>> covered(rows, std::vector<bool>(columns, false));
    for (int r = 0; r < rows; ++r) {
        const xmlNode* rowElement = rowElements[r];
        Row row;
        // Alignment, colour and vertical alignment pass down as defaults, from the row to its
        // cells, and the row's colour itself falls back to the table's.
        const int rowAlign = AlignOr(Attr(rowElement, "align"), kLeft);
        const Rgb rowColor = ColorOr(Attr(rowElement, "bgcolor"), table->background);
        row.valign = VAlignOr(Attr(rowElement, "valign"), VAlign::Top);
        int column = 0;
        for (const xmlNode* cellElement : Children(rowElement, "xpd:table-cell")) {
            while (column < columns && covered[r][column])
                ++column;
            // The row is full, so its remaining cells are dropped.
            if (column >= columns)
                break;
            Cell cell;
            cell.column = column;
            cell.background = ColorOr(Attr(cellElement, "bgcolor"), rowColor);
            cell.align = AlignOr(Attr(cellElement, "align"), rowAlign);
            cell.valign = VAlignOr(Attr(cellElement, "valign"), row.valign);
            if (const auto width = Attr(cellElement, "width"))
                cell.width = SizeValue(*width);
            cell.height = IntegerOr(Attr(cellElement, "height"), 0);
            // A span stops at the table's edge and at a place another cell already covers.
            int colSpan = std::clamp(IntegerOr(Attr(cellElement, "colspan"), 1), 1, columns - column);
            // With 4 columns, a cell at column 1 that asks for 3 while column 3 is covered from
            // above gets 3 - 1 = 2.
            for (int c = column + 1; c < column + colSpan; ++c)
                if (covered[r][c]) {
                    colSpan = c - column;
                    break;
                }
            cell.colSpan = colSpan;
            cell.rowSpan = std::clamp(IntegerOr(Attr(cellElement, "rowspan"), 1), 1, rows - r);
            // Lower rows need no check of their own: a span from above that reached them in these
            // columns would cover row r as well.
            for (int rr = r; rr < r + cell.rowSpan; ++rr)
                for (int c = column; c < column + cell.colSpan; ++c)
                    covered[rr][c] = true;
            // The cell is filled before it is moved into the row, because target_ points at its
            // content during the call.
            RenderCell(cellElement, cell);
            row.cells.push_back(std::move(cell));
            ++column;
        }
        table->rows.push_back(std::move(row));
    }

    // Keeps two tables in a row apart, since otherwise their items would be neighbours.
    if (!target_->items.empty() && target_->items.back().kind == Item::Kind::Table)
        AddEmptyParagraph(kLeft);
    Item item;
    item.kind = Item::Kind::Table;
    item.paragraph = kLeft;
    item.table = std::move(table);
    Item& added = Add(std::move(item));
    // Content after the table has to open a paragraph of its own.
    newParagraph_ = true;
    if (pageBreak)
        added.pageBreakBefore = true;
}

void XpdRenderer::RenderCell(const xmlNode* element, Cell& cell)
{
    // Saved per call, so tables nested in cells return to the right list. An empty cell gets no
    // item at all, since only RenderParagraph turns an unused newParagraph_ into one.
    Content* outer = target_;
    newParagraph_ = true;
    lineBreak_ = false;
    curPara_ = cell.align;
    target_ = &cell.content;
    RenderChildren(element);
    target_ = outer;
}

}  // namespace zelmora::print
