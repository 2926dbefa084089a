#pragma once

#include "platform/XmlDocument.h"
#include "print/PageSettings.h"
#include "print/PrintContent.h"
#include "print/XpdRenderer.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zelmora::print {

// Turns a print document into an RTF file or plain text. The editor's paper copy and the
// console's exports each keep one: they set the base font, the page and the picture folder,
// load the document, render it and save.
class XpdViewer {
public:
    TextStyle DefaultFont;
    TPageSettings PageSettings;
    // Where relative picture paths are looked up; empty means they name nothing.
    std::filesystem::path BaseFolder;

    // Parses the print document (UTF-8 XML); raises xml::XmlError when it is malformed.
    void LoadDocument(std::string_view xml);
    // Lays the loaded document out again with the current font and folder.
    void RenderDocument();

    const PrintContent& Content() const { return content_; }
    std::string RtfText() const;
    std::string PlainText() const;
    // Both replace the file whole; a failed write raises Error "cannot write file '<path>'".
    void SaveRtf(const std::filesystem::path& file) const;
    void SaveText(const std::filesystem::path& file) const;

private:
    xml::DocPtr document_;
    XpdRenderer renderer_;
    PrintContent content_;
};

}  // namespace zelmora::print
