#pragma once

#include "editor/import/RichData.h"

#include <string_view>

namespace zelmora {

// Reads an RTF document into rich-text data: paragraphs with their alignment, formatted runs,
// PNG, JPEG and DIB pictures, and tables. What the import does not use (style sheet, document
// information, lists, headers and footers, field instructions, hidden text, metafiles) is skipped.
// A document that is not RTF, ends early or is built to exhaust the reader raises Error naming
// the fault.
class TRtfReader {
public:
    // Bounded so that crafted nesting cannot exhaust the stack or the time of the reader.
    static constexpr int kMaxDepth = 256;

    static TRichData Read(std::string_view rtf);
};

}  // namespace zelmora
