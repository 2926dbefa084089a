/*
 * Shared helpers for the print tests: some wrap a piece of markup in a document and render it,
 * others run shell tools on the result. Render, RtfOf and TextOf each load and render with a
 * viewer of their own, so nothing passes from one call to the next. ConvertToPdf builds its
 * command with Quoted and reports success only when the PDF is there.
 */
#include "print/tests/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace zelmora::print::testing {

std::string Document(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xpd:body>" + std::string(body) + "</xpd:body>\n";
}

// The content is returned by value and so outlives the local viewer.
PrintContent Render(std::string_view body, const std::filesystem::path& baseFolder)
{
    XpdViewer viewer;
    viewer.BaseFolder = baseFolder;
    viewer.LoadDocument(Document(body));
    viewer.RenderDocument();
    return viewer.Content();
}

std::string RtfOf(std::string_view body, const std::filesystem::path& baseFolder)
{
    XpdViewer viewer;
    viewer.BaseFolder = baseFolder;
    viewer.LoadDocument(Document(body));
    viewer.RenderDocument();
    return viewer.RtfText();
}

std::string TextOf(std::string_view body)
{
    XpdViewer viewer;
    viewer.LoadDocument(Document(body));
    viewer.RenderDocument();
    return viewer.PlainText();
}

const std::vector<Item>& Items(const PrintContent& content)
{
    return content.body.items;
}

// Looks only at the top level of the body, not inside cells. The reference points into `content`,
// which must be kept alive while the table is used.
const Table& FirstTable(const PrintContent& content)
{
    for (const Item& item : content.body.items)
        if (item.kind == Item::Kind::Table)
            return *item.table;
    throw std::logic_error("the document has no table");
}

std::string Output(const std::string& command)
{
    std::string output;
    // The deleter closes the pipe on every way out; unique_ptr does not call it for a null
    // pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    char buffer[4096];
    // Ends when fread returns 0, at the end of the output or on an error. Appending by count keeps
    // zero bytes.
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, n);
    return output;
}

std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

std::optional<std::filesystem::path> ConvertToPdf(const std::filesystem::path& document,
                                                  const std::filesystem::path& folder)
{
    const std::string convert = "HOME=" + Quoted(folder) + " soffice --headless --norestore"
                                + " -env:UserInstallation=file://" + (folder / "profile").string()
                                + " --convert-to pdf --outdir " + Quoted(folder) + " " + Quoted(document)
                                + " >/dev/null 2>&1";
    if (std::system(convert.c_str()) != 0)
        return std::nullopt;
    // LibreOffice names its result after the input, so results.rtf becomes results.pdf. The file
    // is looked for as well, since the exit code alone does not show that it was written.
    auto pdf = folder / document.filename().replace_extension(".pdf");
    if (!std::filesystem::exists(pdf))
        return std::nullopt;
    return pdf;
}

}  // namespace zelmora::print::testing
