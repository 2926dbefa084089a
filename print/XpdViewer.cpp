/*
 * Parses a print document, lays it out and writes the result; the text and save methods read the
 * last layout, so a new document, font or folder shows only after the next RenderDocument, while
 * changed page settings apply at once.
 */
#include "print/XpdViewer.h"

#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "print/RtfWriter.h"
#include "print/TextWriter.h"

namespace zelmora::print {
namespace {

void Save(const std::filesystem::path& file, std::string_view text)
{
    try {
        ReplaceFileAtomically(file, text);
    } catch (const ECausedError& error) {
        // The original cause is passed on, so callers can still tell why the write failed.
        throw ECausedError(error.Cause(), "cannot write file '" + file.string() + "': " + error.what(), file.string());
    } catch (const std::exception&) {
        throw Error("cannot write file '" + file.string() + "'");
    }
}

}  // namespace

void XpdViewer::LoadDocument(std::string_view xml)
{
    document_ = xml::ParseMemory(xml, "print document");
}

void XpdViewer::RenderDocument()
{
    // Before a document is loaded this passes null, which gives content without items.
    content_ = renderer_.Render(document_ ? reinterpret_cast<const xmlNode*>(document_.get()) : nullptr,
                                DefaultFont, BaseFolder);
}

std::string XpdViewer::RtfText() const
{
    return WriteRtf(content_, PageSettings);
}

std::string XpdViewer::PlainText() const
{
    return WritePlainText(content_);
}

void XpdViewer::SaveRtf(const std::filesystem::path& file) const
{
    Save(file, RtfText());
}

void XpdViewer::SaveText(const std::filesystem::path& file) const
{
    Save(file, PlainText());
}

}  // namespace zelmora::print
