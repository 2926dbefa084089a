/*
 * Renders whole print documents from the fixtures folder and checks the result in two ways. The
 * first test compares the RTF and plain text with stored files, or rewrites those files on
 * request. The second saves the same rendering as RTF, has LibreOffice turn it into a PDF, and
 * looks for the page count, page size and phrases there. Both tests go through one table of cases
 * and one function that sets the viewer up.
 */
#include "print/XpdViewer.h"

#include "platform/FileNames.h"
#include "print/tests/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>

namespace zelmora::print {
namespace {

using zelmora::testing::FixturePath;
using zelmora::testing::ReadFixture;
using zelmora::testing::TempFolder;

// A print document in tests/fixtures/print and how its caller sets the viewer up.
struct GoldenCase {
    const char* name;
    TPageSettings page;
    int fontSize;
    // Expected in the PDF made from the RTF.
    int pages;
    // Searched for as it stands in the output of pdfinfo, which gives sizes in points: 210 mm /
    // 25.4 * 72 is about 595.3.
    const char* pageSize;
    std::vector<const char*> phrases;
};

const std::vector<GoldenCase>& GoldenCases()
{
    static const std::vector<GoldenCase> cases = {
        {"protocol", {210, 297, true, 10, 10, 10, 10, false}, 12, 1, "595.304 x 841.89",
         {"Протокол тестирования", "Иванова Мария Петровна", "Единица электрической ёмкости", "2 из 2",
          "зачтено"}},
        {"paper-copy", {210, 297, true, 20, 15, 15, 15, false}, 12, 2, "595.304 x 841.89",
         {"Контрольная работа по физике", "амперметр", "Шкала прибора", "вольт", "Вариант 2",
          "ампер, вольт, ом"}},
        {"results", {297, 210, false, 10, 10, 10, 10, false}, 10, 1, "841.89 x 595.304",
         {"Таблица результатов", "Сидоров Ю. В.", "Ömer Çelik", "Физика — механика", "неудовл."}},
    };
    return cases;
}

XpdViewer RenderedFixture(const GoldenCase& c)
{
    XpdViewer viewer;
    viewer.PageSettings = c.page;
    viewer.DefaultFont.face = "Liberation Serif";
    viewer.DefaultFont.size = c.fontSize;
    // Set before rendering so that relative picture names in the fixture are looked up beside it.
    viewer.BaseFolder = FixturePath("print");
    viewer.LoadDocument(ReadFixture(std::string("print/") + c.name + ".xml"));
    viewer.RenderDocument();
    return viewer;
}

// ZELMORA_UPDATE_GOLDEN=1 rewrites the expected files after a deliberate change; read the diff.
TEST(PrintGoldenTest, FixturesRenderToTheirExpectedRtfAndText)
{
    // Only the presence of the variable counts, so setting it to 0 also rewrites the files.
    const bool update = std::getenv("ZELMORA_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : GoldenCases()) {
        const XpdViewer viewer = RenderedFixture(c);
        const std::string base = std::string("print/") + c.name;
        // The comparisons below still run after an update. They then read back what was just
        // written.
        if (update) {
            ReplaceFileAtomically(FixturePath(base + ".rtf"), viewer.RtfText());
            ReplaceFileAtomically(FixturePath(base + ".txt"), viewer.PlainText());
        }
        EXPECT_EQ(viewer.RtfText(), ReadFixture(base + ".rtf")) << c.name;
        EXPECT_EQ(viewer.PlainText(), ReadFixture(base + ".txt")) << c.name;
    }
}

// LibreOffice reads the RTF as a document of the expected pages, page size and words. Set
// ZELMORA_KEEP_PRINT_PDF to a folder to keep the PDF files for a look.
TEST(PrintGoldenTest, LibreOfficeReadsTheRtfAsTheDocument)
{
    // The shell command fails when either tool is absent, and the test is skipped instead of
    // failing.
    if (std::system("command -v soffice >/dev/null && command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "LibreOffice or poppler is not installed";
    for (const GoldenCase& c : GoldenCases()) {
        // A new folder for each case keeps one document's files and LibreOffice profile away from
        // the next.
        TempFolder folder;
        const auto rtf = folder.Path() / (std::string(c.name) + ".rtf");
        RenderedFixture(c).SaveRtf(rtf);
        const auto pdf = testing::ConvertToPdf(rtf, folder.Path());
        ASSERT_TRUE(pdf) << c.name;
        // Copied before the checks below, so the PDF is also there to look at when one of them
        // fails.
        if (const char* keep = std::getenv("ZELMORA_KEEP_PRINT_PDF"))
            std::filesystem::copy_file(*pdf, std::filesystem::path(keep) / pdf->filename(),
                                       std::filesystem::copy_options::overwrite_existing);

        const std::string info = testing::Output("pdfinfo " + testing::Quoted(*pdf));
        // The newline after the number stops an expected 1 from matching 12 pages.
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+" + std::to_string(c.pages) + "\n")))
            << c.name << "\n" << info;
        EXPECT_NE(info.find(c.pageSize), std::string::npos) << c.name << "\n" << info;
        const std::string text = testing::Output("pdftotext -layout " + testing::Quoted(*pdf) + " -");
        for (const char* phrase : c.phrases)
            EXPECT_NE(text.find(phrase), std::string::npos) << c.name << ": " << phrase << "\n" << text;
    }
}

}  // namespace
}  // namespace zelmora::print
