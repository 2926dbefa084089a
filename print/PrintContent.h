#pragma once

#include "print/PictureFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::print {

// 0xRRGGBB.
using Rgb = std::uint32_t;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kWhite = 0xFFFFFF;

enum class VAlign { Top, Middle, Bottom };
enum class Script { Normal, Sub, Super };
// Paragraph alignments, numbered as the print document's paragraphs address them.
enum ParaAlign { kLeft = 0, kCenter = 1, kRight = 2 };

// Text properties of a run; equal styles share one entry of the style table.
struct TextStyle {
    std::string face = "Times New Roman";
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Rgb color = kBlack;
    Script script = Script::Normal;

    bool operator==(const TextStyle&) const = default;
};

struct Table;

// One laid-out item: a run of text, a picture or a table, with what starts before it.
struct Item {
    enum class Kind { Text, Picture, Table };
    Kind kind = Kind::Text;
    // >= 0: the item opens a new paragraph with this alignment.
    int paragraph = -1;
    // The item starts a new line of the current paragraph.
    bool newLine = false;
    bool pageBreakBefore = false;
    int style = 0;
    std::string text;
    Picture picture;
    std::shared_ptr<Table> table;
};

// What a document or a table cell holds.
struct Content {
    std::vector<Item> items;
};

struct Cell {
    int column = 0;
    int rowSpan = 1;
    int colSpan = 1;
    int align = kLeft;
    VAlign valign = VAlign::Top;
    Rgb background = kWhite;
    // Pixels when positive, a percentage of the table when negative, automatic when 0.
    int width = 0;
    int height = 0;
    Content content;
};

struct Row {
    VAlign valign = VAlign::Top;
    std::vector<Cell> cells;
};

struct Table {
    int columns = 0;
    int width = 0;
    int border = 0;
    int cellPadding = 1;
    int cellSpacing = -1;
    Rgb background = kWhite;
    int align = kLeft;
    std::vector<Row> rows;
};

// The result of one rendering: the content and the text styles its runs point into.
struct PrintContent {
    std::vector<TextStyle> styles;
    Content body;

    // The index of an equal style, adding it when there is none.
    int StyleIndex(const TextStyle& style);
};

}  // namespace zelmora::print
