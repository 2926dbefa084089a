/*
 * Checks the RTF that comes from small pieces of print markup, by looking for exact control words
 * in the output. Most tests render through RtfOf and search the whole text; the character test
 * cuts out a single run with RunOf. The last test goes through the viewer's own save calls to
 * check the error for a file that cannot be written. Measures in the expected text are in RTF
 * units: half points for fonts and twips for tables and pictures.
 */
#include "platform/FileCause.h"
#include "print/RtfWriter.h"

#include "platform/FileNames.h"
#include "print/tests/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace zelmora::print {
namespace {

using testing::RtfOf;

// The text of the first run of a document made of `text` alone.
std::string RunOf(const std::string& text)
{
    const std::string rtf = RtfOf("<xpd:par>" + text + "</xpd:par>");
    // RTF counts font sizes in half points, so the default size 12 is \fs24. The mark is six
    // characters long with its space, which is the 6 skipped below.
    const auto start = rtf.find("\\fs24 ");
    const auto end = rtf.find("}\\par", start);
    if (start == std::string::npos || end == std::string::npos)
        return "<no run in " + rtf + ">";
    return rtf.substr(start + 6, end - start - 6);
}

TEST(RtfWriterTest, EveryCharacterOutsideAsciiIsWrittenAsUnicodeWithAFallback)
{
    const struct {
        const char* text;
        const char* run;
    } cases[] = {
        {"plain text", "plain text"},
        {"{braces} and \\", "\\{braces\\} and \\\\"},
        {"Привет", "\\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090?"},
        {"ёЯ", "\\u1105?\\u1071?"},
        {"café €", "caf\\u233? \\u8364?"},
        {"\xEF\xBF\xBD", "\\u-3?"},
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
        {"&lt;b&gt;", "<b>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunOf(c.text), c.run) << c.text;
}

TEST(RtfWriterTest, OutputIsPureAsciiWhateverTheText)
{
    const std::string rtf = RtfOf("<xpd:font name='Шрифт'>Ответ: ½ · 𝔸 日本</xpd:font>");
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // Font names in the font table are escaped in the same way as text.
    EXPECT_NE(rtf.find("{\\f1\\fnil\\fcharset0 \\u1064?\\u1088?\\u1080?\\u1092?\\u1090?;}"), std::string::npos) << rtf;
}

TEST(RtfWriterTest, RunsCarryTheirStyleWords)
{
    const std::string rtf = RtfOf(
        "<xpd:font name='Arial' size='14' style='biu' color='#FF0000'>x</xpd:font>H<xpd:sub>2</xpd:sub>"
        "m<xpd:sup>3</xpd:sup>");
    // The empty entry before the first semicolon is colour 0, the automatic one. Black is
    // therefore 1 and red 2, which the run below picks with \cf2.
    EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f1\\fs28\\b\\i\\ul\\cf2 x}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f0\\fs24\\sub 2}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f0\\fs24\\super 3}"), std::string::npos) << rtf;
}

TEST(RtfWriterTest, BreaksBecomeParagraphLineAndPageWords)
{
    // A page break inside a paragraph becomes \page within it, while one between paragraphs
    // becomes \pagebb on the paragraph that follows.
    const std::string rtf = RtfOf("<xpd:par align='center'>a<xpd:line-break/>b<xpd:page-break/>c</xpd:par>"
                                  "<xpd:page-break/><xpd:par align='right'>d</xpd:par>");
    EXPECT_NE(rtf.find("\\pard\\plain\\qc {\\f0\\fs24 a}\\line {\\f0\\fs24 b}\\page {\\f0\\fs24 c}\\par\n"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\pard\\plain\\qr\\pagebb {\\f0\\fs24 d}\\par\n"), std::string::npos) << rtf;
}

TEST(RtfWriterTest, MergedCellsKeepTheGridOfEveryRow)
{
    const std::string rtf = RtfOf(
        "<xpd:table width='600' border='1'><xpd:table-row>"
        "<xpd:table-cell rowspan='2'>a</xpd:table-cell><xpd:table-cell colspan='2'>b</xpd:table-cell>"
        "</xpd:table-row><xpd:table-row><xpd:table-cell>c</xpd:table-cell></xpd:table-row></xpd:table>");
    // 600 pixels over three columns of 3000 twips; the second row's first place continues "a".
    std::smatch match;
    // A pixel is 15 twips, so 600 pixels are 9000 and each column 3000. \cellx gives a cell's
    // right edge: "b" covers two columns, so the first row goes from 3000 straight to 9000.
    const std::regex firstRow(R"(\\trowd[^\n]*\\clvmgf[^\n]*\\cellx3000[^\n]*\\cellx9000\n)");
    // The row has one cell element but three places: the continued "a" marked \clvmrg, "c", and an
    // empty place that fills the row up to 9000.
    const std::regex secondRow(R"(\\trowd[^\n]*\\clvmrg[^\n]*\\cellx3000[^\n]*\\cellx6000[^\n]*\\cellx9000\n)");
    EXPECT_TRUE(std::regex_search(rtf, match, firstRow)) << rtf;
    EXPECT_TRUE(std::regex_search(rtf, match, secondRow)) << rtf;
    const auto cells = [&](const std::string& word) {
        std::size_t n = 0;
        for (auto at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1))
            ++n;
        return n;
    };
    // The newline in the searched word keeps \cellx from being counted. The continued place of "a"
    // also needs its own \cell, hence 2 + 3 = 5.
    EXPECT_EQ(cells("\\cell\n"), 5u) << "two cells in the first row, three in the second";
    EXPECT_EQ(cells("\\row\n"), 2u);
}

TEST(RtfWriterTest, NestedTablesUseNestingWords)
{
    const std::string rtf = RtfOf(
        "<xpd:table><xpd:table-row><xpd:table-cell>outer"
        "<xpd:table><xpd:table-row><xpd:table-cell>inner</xpd:table-cell></xpd:table-row></xpd:table>"
        "</xpd:table-cell></xpd:table-row></xpd:table>");
    // \itap2 marks the second nesting level, where cells end with \nestcell in place of \cell.
    EXPECT_NE(rtf.find("\\intbl\\itap2\\ql {\\f0\\fs24 inner}\\nestcell\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\*\\nesttableprops\\trowd"), std::string::npos) << rtf;
    // The outer cell is closed by a paragraph of its own after the inner table, and only then by
    // the plain \cell and \row.
    EXPECT_NE(rtf.find("\\nestrow}{\\nonesttables\\par}\n\\pard\\plain\\intbl\\ql \\cell\n\\row\n"),
              std::string::npos)
        << rtf;
}

TEST(RtfWriterTest, PicturesAreEmbeddedAtTheirShownSize)
{
    const auto base = zelmora::testing::FixturePath("print");
    const std::string rtf = RtfOf("<xpd:image src='pictures/bars.png'/><xpd:image src='pictures/photo.jpg' "
                                  "width='80' height='20'/><xpd:image src='pictures/flag.gif'/>",
                                  base);
    // \picw and \pich hold the picture's own pixels, the goal words its shown size in twips: 48 *
    // 15 = 720 and 32 * 15 = 480. The hex data starts with the PNG signature.
    EXPECT_NE(rtf.find("{\\pict\\pngblip\\picw48\\pich32\\picwgoal720\\pichgoal480\n89504e47"), std::string::npos)
        << rtf;
    // The asked size changes only the goal words: 80 * 15 = 1200 and 20 * 15 = 300, while the 40
    // by 40 pixels stay.
    EXPECT_NE(rtf.find("{\\pict\\jpegblip\\picw40\\pich40\\picwgoal1200\\pichgoal300\nffd8"), std::string::npos)
        << rtf;
    // The GIF is embedded as PNG data, as both the \pngblip word and the signature show.
    EXPECT_NE(rtf.find("{\\pict\\pngblip\\picw24\\pich16\\picwgoal360\\pichgoal240\n89504e47"), std::string::npos)
        << rtf;
}

TEST(RtfWriterTest, SavingIntoAMissingFolderNamesTheFile)
{
    XpdViewer viewer;
    viewer.LoadDocument(testing::Document("x"));
    viewer.RenderDocument();
    zelmora::testing::TempFolder folder;
    // The folder "missing" is never created, so opening the file has to fail.
    const auto file = folder.Path() / "missing" / "out.rtf";
    try {
        viewer.SaveRtf(file);
        FAIL() << "saved into a missing folder";
    } catch (const ECausedError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("cannot write file '" + file.string() + "': "))
            << error.what();
        EXPECT_EQ(error.Cause(), TFailureCause::NotFound);
        EXPECT_EQ(error.File(), file.string());
    }
    // The same viewer still saves its rendering after the failed attempt.
    viewer.SaveText(folder.Path() / "out.txt");
    EXPECT_EQ(ReadFileBytes(folder.Path() / "out.txt"), "x\n");
}

}  // namespace
}  // namespace zelmora::print
