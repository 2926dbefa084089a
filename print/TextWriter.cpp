/*
 * Walks the laid-out items in order and appends their words, with WriteContent and CellText
 * calling each other so that a table nested in a cell flattens into that cell's text.
 */
#include "print/TextWriter.h"

namespace zelmora::print {
namespace {

void WriteContent(const Content& content, std::string& out, const char* paragraphSeparator);

std::string CellText(const Cell& cell)
{
    std::string text;
    WriteContent(cell.content, text, " ");
    // The cell's last paragraph leaves a separator too, so trailing spaces are cut.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void WriteContent(const Content& content, std::string& out, const char* paragraphSeparator)
{
    bool open = false;
    for (const Item& item : content.items) {
        if (item.kind == Item::Kind::Table) {
            if (open)
                out += paragraphSeparator;
            open = false;
            for (const Row& row : item.table->rows) {
                for (std::size_t i = 0; i < row.cells.size(); ++i) {
                    if (i > 0)
                        out += '\t';
                    out += CellText(row.cells[i]);
                }
                out += paragraphSeparator;
            }
            continue;
        }
        // The separator is written before the next paragraph instead of after this one: paragraphs
        // "a" and "b" give "a\nb\n", where the last newline comes from the check after the loop.
        if (item.paragraph >= 0 && open)
            out += paragraphSeparator;
        else if (item.newLine && open)
            out += paragraphSeparator;
        open = true;
        if (item.kind == Item::Kind::Text)
            out += item.text;
    }
    if (open)
        out += paragraphSeparator;
}

}  // namespace

std::string WritePlainText(const PrintContent& content)
{
    std::string out;
    WriteContent(content.body, out, "\n");
    return out;
}

}  // namespace zelmora::print
