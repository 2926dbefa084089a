#pragma once

#include "print/PageSettings.h"
#include "print/PrintContent.h"

#include <map>
#include <string>

namespace zelmora::print {

// Writes laid-out print content as RTF: one font and colour table, the page block, paragraphs,
// nested tables with merged cells, and PNG and JPEG pictures. Every character outside ASCII is
// written as \uN with a "?" for readers without Unicode, so no text depends on a code page.
class RtfWriter {
public:
    RtfWriter(const PrintContent& content, const TPageSettings& page);
    std::string Write();

private:
    void WriteContent(const Content& content, int depth, int availableTwips);
    void WriteParagraphStart(const Item& first, int depth);
    void WriteParagraphEnd(int depth, bool lastInCell);
    void WriteInline(const Item& item, bool startsParagraph, int depth);
    void WriteText(std::string_view text);
    void WritePicture(const Picture& picture);
    void WriteTable(const Table& table, int depth, int availableTwips);
    int Color(Rgb rgb);

    const PrintContent& content_;
    const TPageSettings& page_;
    std::string out_;
    std::map<std::string, int> fonts_;
    std::map<Rgb, int> colors_;
    bool tableBreak_ = false;
};

std::string WriteRtf(const PrintContent& content, const TPageSettings& page);

}  // namespace zelmora::print
