#pragma once

#include "model/IntegerList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// Size and placement of a picture in question HTML, as the picture dialogs edit it.
struct TImgOptions {
    std::string SRC;
    std::string ALIGN;
    std::int32_t WIDTH = 0;
    std::int32_t HEIGHT = 0;
};

// Every run of NUL, tab, line feed, carriage return and space becomes one space; nothing is
// trimmed, so a leading or trailing run stays as one space.
std::string CollapseSpaces(std::string_view text);

// Escapes the double quote, the ampersand and the angle brackets (not the apostrophe).
std::string XmlEscape(std::string_view text);

// Decodes "&lt;", "&gt;", "&amp;" and "&quot;" in that order, each in any letter case. One pass per
// entity, so "&amp;lt;" stays "&lt;" while "&amp;quot;" becomes a quote.
std::string XmlUnescape(std::string_view text);

// The text a person reads in an HTML fragment: tags dropped, white space collapsed, the four
// entities above decoded, trimmed, and leading spaces and no-break spaces removed.
std::string HtmlToPlainText(std::string_view html);

// The values plus one, joined by "," (how pools and targets are shown); `empty` for no values.
std::string IntegerListToText(const TIntegerList& list, std::string_view empty);

// How many items a pool gives: `requested` when it lies in 1 .. Count, otherwise the whole list.
int EffectiveCount(const TIntegerList& list, int requested);

// Eight characters drawn from the digits and the capital Latin letters.
std::string RandomName();

// Appends the display names of the four encodings a test file can be saved in.
void FillEncodingNames(std::vector<std::string>& lines);

// The byte-order mark put in front of text handed to the XML parser, whatever the encoding.
char32_t EncodingBom(std::string_view encodingName);

}  // namespace zelmora
