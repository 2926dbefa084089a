/*
 * Checks the paper copy as a reader would get it: the demo test is written to RTF, converted to
 * PDF by LibreOffice and read back as text with the poppler tools. Pages cuts that text into pages
 * and PageOf finds the page of a phrase, which shows where each variant starts. One test covers
 * both ways of entering answers and skips itself when the programs are not installed.
 */
#include "editor/papercopy/PaperCopy.h"

#include "editor/papercopy/tests/PaperCopyTestSupport.h"
#include "model/TestDoc.h"
#include "print/tests/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;
using print::testing::Output;
using print::testing::Quoted;

// The page of the PDF text (pages split by form feeds) on which `phrase` first appears, -1 when on none.
int PageOf(const std::vector<std::string>& pages, const std::string& phrase)
{
    // Counts from 0, so the first sheet of paper is page 0.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].find(phrase) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

// pdftotext ends each page with a form feed, so the text after the last feed counts only when
// there is some: "a\fb\f" and "a\fb" both give two pages. An empty page between two feeds is kept,
// so that the indexes stay those of the PDF.
std::vector<std::string> Pages(const std::string& text)
{
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(text.substr(start, feed - start));
    if (start < text.size())
        pages.push_back(text.substr(start));
    return pages;
}

// The paper copy of the sample test in two variants, as LibreOffice prints it. The pages are kept as
// PNG pictures in build/screenshots/papercopy/ to be looked at as a teacher would.
TEST(PaperCopyPdfTest, TwoVariantsOfTheSampleReadAsAnExamPaper)
{
    // The conversion needs outside programs, so a machine without them skips the test instead of
    // failing it.
    if (std::system("command -v soffice >/dev/null && command -v pdftotext >/dev/null && "
                    "command -v pdftoppm >/dev/null") != 0)
        GTEST_SKIP() << "LibreOffice or poppler is not installed";
    const testing::ScopedSourceHome home;
    const zelmora::testing::TempFolder folder;
    TTestDoc doc;
    testing::LoadDemo(doc);
    // Never used by name, but it must live as long as the test: making it sets ShowRight, and its
    // end restores the sections.
    const TPaperCopySession session(doc);

    struct Case {
        const char* name;
        TAnswerEntry entry;
        // Phrases that must occur at least twice in the whole text, once for each of the two
        // variants.
        std::vector<const char*> everyVariant;
    };
    const std::vector<Case> cases = {
        // The units of the matching question stand side by side, each after its blank, and are
        // never cut in the middle of a word.
        {"in-test", TAnswerEntry::InTest, {"Фамилия, имя:", "Оценка:", "Подпись преподавателя:", "Площадь", "Время"}},
        {"separately", TAnswerEntry::Separately, {"Бланк ответов. Вариант", "Ответ"}},
    };
    for (const Case& c : cases) {
        TPaperCopyRequest request;
        request.Title = "Контрольная работа по математике";
        request.Teacher = doc.Author;
        request.Variants = 2;
        request.Entry = c.entry;
        // The case name is part of the file name, so the second case does not overwrite the RTF or
        // the pictures of the first.
        const fs::path rtf = folder.Path() / (std::string("paper-copy-") + c.name + ".rtf");
        TPaperCopyTarget target;
        target.StyleFile = testing::SourcePrograms() / kPrintStyleFile;
        target.PictureFolder = testing::DemoFolder();
        target.ChooseFile = [&rtf] { return std::optional(rtf); };
        // An empty result would mean a cancelled save; the test stops here because there would be
        // nothing to convert.
        ASSERT_TRUE(MakePaperCopy(doc, request, {}, target));

        const auto pdf = print::testing::ConvertToPdf(rtf, folder.Path());
        ASSERT_TRUE(pdf) << c.name;
        const fs::path shots = fs::path(ZELMORA_PAPER_SHOTS_DIR);
        fs::create_directories(shots);
        // Writes one PNG per page at 60 dots per inch, named after the RTF file.
        ASSERT_EQ(std::system(("pdftoppm -png -r 60 " + Quoted(*pdf) + " " + Quoted(shots / rtf.stem())).c_str()), 0);

        // The text is read twice: with -layout, which keeps the look of the page, for finding
        // pages and headings, and without it for phrases, where columns side by side could break
        // up a sentence.
        const std::vector<std::string> pages = Pages(Output("pdftotext -layout " + Quoted(*pdf) + " -"));
        const std::string all = Output("pdftotext " + Quoted(*pdf) + " -");
        ASSERT_GE(pages.size(), 2u) << c.name;
        const int first = PageOf(pages, "Вариант 1");
        const int second = PageOf(pages, "Вариант 2");
        EXPECT_EQ(first, 0) << c.name;
        // A later page index proves the page break; with both variants on one page the two would
        // be equal.
        EXPECT_GT(second, first) << c.name << ": the second variant starts a page of its own";
        ASSERT_GE(second, 0) << c.name;
        // The title and the teacher are looked for on the first page of both variants, since each
        // variant is handed out as a paper of its own.
        for (const int page : {first, second}) {
            EXPECT_NE(pages[page].find("Контрольная работа по математике"), std::string::npos) << c.name << page;
            EXPECT_NE(pages[page].find("Преподаватель: Е. В. Соколова"), std::string::npos) << c.name << page;
        }
        for (const char* phrase : {"Вопрос 1.", "Вопрос 8.", "Какое из чисел делится на 3", "Отметьте все простые",
                                   "Найдите длину его гипотенузы", "Выберите из:", "Обыкновенная дробь"})
            EXPECT_NE(all.find(phrase), std::string::npos) << c.name << ": " << phrase << "\n" << all;
        for (const char* phrase : c.everyVariant) {
            // The class [\s\S] matches line ends as well, which a dot would not, so the two
            // occurrences may lie pages apart.
            const std::regex twice(std::string(phrase) + "[\\s\\S]*" + phrase);
            EXPECT_TRUE(std::regex_search(all, twice)) << c.name << ": " << phrase << "\n" << all;
        }
        // The triangle of the hypotenuse question, once per variant.
        const std::string images = Output("pdfimages -list " + Quoted(*pdf));
        // pdfimages prints two heading lines and then one line per picture, so two variants with
        // one triangle each give at least four.
        EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 2 + 2) << c.name << "\n" << images;
    }
}

}  // namespace
}  // namespace zelmora::editor
