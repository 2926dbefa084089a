/*
 * Puts style sheets written to a temporary folder through TTransformProcessor and checks the text
 * or HTML that comes back, the messages of its failures and when it compiles a sheet again. A
 * fixture test adds elements under Root(), writes a sheet with Write and hands both to Apply, so
 * the folder, the page and one processor are the state its steps share. Because compiled sheets
 * outlive a single call, the order of writing, touching and applying a file matters wherever a
 * test uses one file name twice. Tests of the static path helpers need none of this and work on
 * plain strings or on a page of their own.
 */
#include "server/TransformProcessor.h"

#include "server/CrLfText.h"
#include "server/tests/ServerFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using testing::NodeXml;

// A sheet that shows the page's `p` elements and the parameters named a, b and c.
constexpr const char* kEchoSheet = R"(<?xml version="1.0" encoding="utf-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="windows-1251" indent="yes"/>
<xsl:param name="a" select="'none'"/>
<xsl:param name="b" select="'none'"/>
<xsl:param name="c" select="'none'"/>
<xsl:template match="/">
<html><head><title>t</title></head><body>
<div id="a"><xsl:value-of select="$a"/></div>
<div id="b"><xsl:value-of select="$b"/></div>
<div id="c"><xsl:value-of select="$c"/></div>
<xsl:for-each select="//p"><p><xsl:value-of select="."/></p></xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
)";

// A sheet that includes another and shows what document() reads from `href`.
std::string ReadingSheet(const std::string& href)
{
    // The href lands inside an XPath literal in single quotes within an XML attribute, so it must
    // hold no apostrophe, quotation mark, ampersand or less-than sign. The second raw string needs
    // its own delimiter x, since its text contains a bracket followed by a quotation mark, which
    // would end a plain one. With href "data/inside.xml" the sheet yields "[part one|inside]".
    return R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:include href="part.xsl"/>
<xsl:output method="text"/>
<xsl:template match="/">[<xsl:call-template name="part"/>|<xsl:value-of select="document(')" +
           href + R"x(')"/>]</xsl:template>
</xsl:stylesheet>
)x";
}

// ReadingSheet includes this by the relative name part.xsl, so a test must write it next to the
// main sheet before compiling that one.
constexpr const char* kPartSheet = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template name="part">part one</xsl:template>
</xsl:stylesheet>
)";

// The test framework builds a new fixture for each test, so no compiled sheet, file or page
// element passes from one test to another.
class TransformProcessorTest : public ::testing::Test {
protected:
    TransformProcessorTest() : page_(TTransformProcessor::NewPage()) {}

    fs::path Write(const std::string& relative, std::string_view content) const
    {
        return folder_.Write(relative, content);
    }
    // The node belongs to page_ and must not be freed by the test.
    xmlNode* Root() const { return xmlDocGetRootElement(page_.get()); }
    // Runs with the limits processor_ was built with; a test that needs other limits has to make
    // its own processor.
    std::string Apply(const fs::path& sheet, const TXslParams& params = {})
    {
        return processor_.ApplyStyle(sheet, page_.get(), params);
    }

    testing::TempFolder folder_;
    TTransformProcessor processor_;
    xml::DocPtr page_;
};

TEST_F(TransformProcessorTest, NewPageIsAnEmptyUtf8PageDocument)
{
    // The declaration is written with UTF-8 in capitals while the document's own field holds it in
    // small letters; both comparisons heed case.
    EXPECT_EQ(xml::Serialize(page_.get()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tc-out/>\n");
    EXPECT_STREQ(reinterpret_cast<const char*>(page_->encoding), "utf-8");
}

TEST_F(TransformProcessorTest, BodyIsUtf8HtmlWithCrLfLinesWhateverTheSheetAsks)
{
    xml::AddElement(Root(), "p", "Привет, мир");
    // The sheet asks for windows-1251 and indentation, so the checks below show that the
    // processor's choice wins over the sheet's output element.
    const std::string html = Apply(Write("s/echo.xsl", kEchoSheet));
    EXPECT_NE(html.find("<p>Привет, мир</p>"), std::string::npos) << html;
    EXPECT_NE(html.find("charset=UTF-8"), std::string::npos) << html;
    // Converting text whose lines already end in CR LF changes nothing, whereas a lone LF would
    // gain a CR and make the two sides differ.
    EXPECT_EQ(html, WithCrLfLineEnds(html)) << "every line ends in CR LF";
    // The search also finds a paragraph after CR LF, as that pair ends in the same LF.
    EXPECT_EQ(html.find("\n<p>"), std::string::npos) << "not indented: " << html;
}

TEST_F(TransformProcessorTest, ParametersArriveAsStringsWhateverTheyHold)
{
    const fs::path sheet = Write("s/echo.xsl", kEchoSheet);
    struct Case {
        const char* name;
        std::string value;
        const char* shown;  // as the HTML writes it
    };
    // The page has no p elements, so the expression would show 1 if it were evaluated. A value
    // with both quote kinds fits in no single XPath 1.0 literal, so wrapping values in quotes
    // would not pass. The markup case is escaped once by the HTML output: its ampersand becomes
    // &amp;, which turns &amp; into &amp;amp;.
    const Case cases[] = {
        {"digit", "1", "1"},
        {"an XPath expression stays text", "count(//p) + 1", "count(//p) + 1"},
        {"apostrophe", "it's", "it's"},
        {"quotation mark", "say \"hi\"", "say \"hi\""},
        {"both quote kinds", "'a' \"b\"", "'a' \"b\""},
        {"markup", "<b>&amp;", "&lt;b&gt;&amp;amp;"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parameter b is left out on purpose: it must keep the sheet's default "none", while an
        // empty value given for a must replace that default.
        const std::string html = Apply(sheet, {{"a", c.value}, {"c", "Ё"}});
        EXPECT_NE(html.find("<div id=\"a\">" + std::string(c.shown) + "</div>"), std::string::npos) << html;
        EXPECT_NE(html.find("<div id=\"b\">none</div>"), std::string::npos) << html;
        EXPECT_NE(html.find("<div id=\"c\">Ё</div>"), std::string::npos) << html;
    }
}

TEST_F(TransformProcessorTest, FailuresNameTheStyleSheetProblem)
{
    struct Case {
        const char* name;
        std::string sheet;  // empty: no file at all
        const char* message;
    };
    // Only an absent file has a message of its own. Sheets that fail to parse, fail to compile or
    // stop while running share the general one, so callers cannot tell these apart by the text.
    const Case cases[] = {
        {"missing file", "", "Не найдена таблица стилей"},
        {"not XML", "<xsl:stylesheet", "Cannot Apply XSL stylesheet"},
        {"not a style sheet", "<html/>", "Cannot Apply XSL stylesheet"},
        {"bad XPath",
         R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
            <xsl:template match="/"><xsl:value-of select="(("/></xsl:template></xsl:stylesheet>)",
         "Cannot Apply XSL stylesheet"},
        {"stops itself",
         R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
            <xsl:template match="/"><xsl:message terminate="yes">no</xsl:message></xsl:template>
            </xsl:stylesheet>)",
         "Cannot Apply XSL stylesheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sheet = c.sheet.empty() ? folder_.Path() / "none.xsl" : Write("bad.xsl", c.sheet);
        try {
            Apply(sheet);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// A sheet whose named template "f" calls itself twice with $n - 1 until $n is 0: 2^40 calls.
constexpr const char* kExponentialSheet = R"(<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:output method="text"/>
<xsl:template match="/"><xsl:call-template name="f"><xsl:with-param name="n" select="40"/></xsl:call-template>
</xsl:template>
<xsl:template name="f"><xsl:param name="n"/><xsl:if test="$n > 0">
<xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
<xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
</xsl:if></xsl:template>
</xsl:stylesheet>)";

TEST_F(TransformProcessorTest, RunawaySheetsAreStoppedByEachBound)
{
    const TTransformLimits defaults;
    // With an hour to spend, a sheet run under these limits has to be stopped by something other
    // than the clock, here the count of one million operations.
    TTransformLimits onlyOperations = defaults;
    onlyOperations.xpathOperations = 1'000'000;
    onlyOperations.timeBudget = std::chrono::hours(1);
    TTransformLimits onlyTime = defaults;
    onlyTime.xpathOperations = 0;
    onlyTime.timeBudget = std::chrono::milliseconds(200);
    struct Case {
        const char* name;
        TTransformLimits limits;
        std::string sheet;
    };
    // The XPath case needs the 400 p elements added below: its innermost count is asked for 400 x
    // 400 x 400 = 64 million times, far beyond one million operations. The recursive cases don't
    // read the page at all; they grow by calls, by nested output elements or by four more
    // variables a call.
    const Case cases[] = {
        {"exponential recursion", defaults, kExponentialSheet},
        {"exponential recursion, operations bounded", onlyOperations, kExponentialSheet},
        {"exponential recursion, time bounded", onlyTime, kExponentialSheet},
        {"XPath of cubic cost", onlyOperations,
         R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
            <xsl:output method="text"/><xsl:template match="/">
            <xsl:value-of select="count(//p[count(//p[count(//p[count(//p[. = 'x']) = 0]) > 0]) > 0])"/>
            </xsl:template></xsl:stylesheet>)x"},
        {"endless recursion", onlyTime,
         R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
            <xsl:template match="/"><xsl:call-template name="f"/></xsl:template>
            <xsl:template name="f"><x><xsl:call-template name="f"/></x></xsl:template></xsl:stylesheet>)"},
        {"variables without end", onlyTime,
         R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
            <xsl:template match="/"><xsl:call-template name="f"/></xsl:template>
            <xsl:template name="f"><xsl:variable name="a" select="1"/><xsl:variable name="b" select="2"/>
            <xsl:variable name="c" select="3"/><xsl:variable name="d" select="4"/>
            <xsl:call-template name="f"/></xsl:template></xsl:stylesheet>)"},
    };
    // The text must differ from the "x" the XPath case looks for: then its innermost count is 0
    // for each element, and no predicate drops a node and shortens the work.
    for (int i = 0; i < 400; ++i)
        xml::AddElement(Root(), "p", "y");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Limits are given at construction, so each case gets its own processor, which also starts
        // without a sheet compiled from the previous runaway.xsl.
        TTransformProcessor processor(c.limits);
        try {
            processor.ApplyStyle(Write("runaway.xsl", c.sheet), page_.get());
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            // The message is the same for each bound and for a broken sheet, so a typing error in
            // one of these sheets would pass here unnoticed.
            EXPECT_STREQ(e.what(), "Cannot Apply XSL stylesheet");
        }
    }
}

TEST_F(TransformProcessorTest, SheetIsCompiledOnceAndAgainWhenOneOfItsFilesChanges)
{
    const fs::path sheet = Write("s/main.xsl", ReadingSheet("data.xml"));
    const fs::path part = Write("s/part.xsl", kPartSheet);
    Write("s/data.xml", "<d>x</d>");

    const auto first = processor_.CompiledStyle(sheet);
    EXPECT_EQ(processor_.CompiledStyle(sheet), first) << "unchanged files are not compiled again";
    // The path reads s/./main.xsl, so the lookup must not depend on the spelling alone.
    EXPECT_EQ(processor_.CompiledStyle(folder_.Path() / "s" / "." / "main.xsl"), first) << "same file, other spelling";

    // Same size, other time: the included part changes.
    std::string changed = kPartSheet;
    // Both texts have 8 characters, which keeps the file size unchanged and leaves the time as the
    // only sign.
    changed.replace(changed.find("part one"), 8, "part two");
    Write("s/part.xsl", changed);
    // Moving the time on by 5 seconds makes the change visible even if both writes fall within one
    // tick of the file system's clock.
    fs::last_write_time(part, fs::last_write_time(part) + std::chrono::seconds(5));
    const auto second = processor_.CompiledStyle(sheet);
    EXPECT_NE(second, first);
    EXPECT_EQ(Apply(sheet), "[part two|x]\r\n");

    // Same time, other size: the sheet itself changes.
    const fs::file_time_type time = fs::last_write_time(sheet);
    // Writing sets a new time, so the old one is read before this and put back after it. The added
    // line break follows the root element, where XML allows it, and makes the file one byte
    // longer.
    Write("s/main.xsl", ReadingSheet("data.xml") + "\n");
    fs::last_write_time(sheet, time);
    EXPECT_NE(processor_.CompiledStyle(sheet), second);

    fs::remove(sheet);
    // A sheet compiled earlier must not be served once its file is gone.
    EXPECT_THROW(processor_.CompiledStyle(sheet), Error);
}

TEST_F(TransformProcessorTest, SheetReadsOnlyFilesOfItsOwnFolder)
{
    Write("s/part.xsl", kPartSheet);
    Write("s/data/inside.xml", "<d>inside</d>");
    Write("outside.xml", "<d>outside</d>");
    // The link's name lies inside the style folder but its target does not, so a check of the name
    // alone would let it through.
    fs::create_symlink(folder_.Path() / "outside.xml", folder_.Path() / "s" / "link.xml");
    EXPECT_EQ(Apply(Write("s/main.xsl", ReadingSheet("data/inside.xml"))), "[part one|inside]\r\n");
    // An absent file within the folder is no failure: document() gives nothing and the rest of the
    // sheet still shows. The name "missing" is one letter longer than "inside", so the rewritten
    // main.xsl differs in size from the one just compiled.
    EXPECT_EQ(Apply(Write("s/main.xsl", ReadingSheet("data/missing.xml"))), "[part one|]\r\n");

    // A sheet that reaches further fails as a whole rather than show what it read.
    const std::string refused[] = {
        "../outside.xml",
        (folder_.Path() / "outside.xml").string(),
        "file://" + (folder_.Path() / "outside.xml").string(),
        "link.xml",
        "http://127.0.0.1:9/x.xml",
    };
    // The addresses climb out by a relative path, an absolute path, a file URL, a symbolic link
    // and the network. The included part.xsl is in place, so a failure comes from the href and not
    // from the include.
    for (const std::string& href : refused) {
        SCOPED_TRACE(href);
        const fs::path sheet = Write("s/main.xsl", ReadingSheet(href));
        try {
            Apply(sheet);
            ADD_FAILURE() << "read outside the style folder";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Cannot Apply XSL stylesheet");
        }
    }
}

TEST_F(TransformProcessorTest, SheetWritesNoFiles)
{
    const fs::path target = folder_.Path() / "s" / "written.txt";
    // The target lies in the sheet's own folder, where reading is allowed, so this shows that
    // writing is refused even there. xsl:document comes from the XSLT 1.1 draft, hence the
    // version.
    const fs::path sheet = Write("s/writer.xsl", R"(<xsl:stylesheet version="1.1"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
        <xsl:template match="/"><xsl:document href=")" + target.string() + R"(" method="text">data</xsl:document>
        done</xsl:template></xsl:stylesheet>)");
    EXPECT_THROW(Apply(sheet), Error);
    EXPECT_FALSE(fs::exists(target));
}

TEST(TransformProcessor, PicturePathsArePercentEncodedByteByByte)
{
    struct Case {
        const char* name;
        const char* text;
        const char* encoded;
    };
    // Slash and backslash stay because they separate folders. Each byte of a UTF-8 letter is
    // encoded by itself: "я" is D1 8F and becomes %D1%8F. Since the percent sign is encoded too,
    // "%20" turns into "%2520", so a path must pass through here only once.
    const Case cases[] = {
        {"plain name and separators stay", "/cache/T\\pics/a-b_c.gif", "/cache/T\\pics/a-b_c.gif"},
        {"space", "/cache/T\\my pic.gif", "/cache/T\\my%20pic.gif"},
        {"Cyrillic in UTF-8", "/cache/Тест\\я.gif", "/cache/%D0%A2%D0%B5%D1%81%D1%82\\%D1%8F.gif"},
        {"already encoded is encoded again", "/cache/T\\a%20b.gif", "/cache/T\\a%2520b.gif"},
        {"reserved characters", "*#%<>+ []", "%2A%23%25%3C%3E%2B%20%5B%5D"},
        {"control characters", "a\tb\x01", "a%09b%01"},
        {"others stay", "a&b=c?d'e\"f~:", "a&b=c?d'e\"f~:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TTransformProcessor::EncodePicturePath(c.text), c.encoded);
    }
}

TEST(TransformProcessor, RewriteSrcReachesEverySrcAttributeOfThePage)
{
    // Holds src at two depths and on an element other than img, one of them empty, beside alt and
    // href attributes that also look like picture names but must stay as they are.
    const xml::DocPtr page = xml::ParseMemory(
        R"(<tc-out><test-page><p><img src="a b.gif" alt="x.gif"/></p><deep><deeper><img src="Ж.png"/></deeper></deep>)"
        R"(<script src=""/><img href="other.gif"/></test-page></tc-out>)",
        "page");
    // Changes the tree in place, so the page itself is compared afterwards.
    TTransformProcessor::RewriteSrc(page.get(), TTransformProcessor::CachePrefix("Мой тест"));
    // The test's name appears encoded exactly once, with its space as %20, and a backslash divides
    // it from the file name.
    const std::string folder = "/cache/%D0%9C%D0%BE%D0%B9%20%D1%82%D0%B5%D1%81%D1%82\\";
    // An empty src is not skipped: it becomes the folder with its closing backslash and nothing
    // after it.
    EXPECT_EQ(NodeXml(xmlDocGetRootElement(page.get())),
              "<tc-out><test-page><p><img src=\"" + folder + "a%20b.gif\" alt=\"x.gif\"/></p><deep><deeper><img src=\"" +
                  folder + "%D0%96.png\"/></deeper></deep><script src=\"" + folder +
                  "\"/><img href=\"other.gif\"/></test-page></tc-out>");
}

TEST_F(TransformProcessorTest, TransformRewritesPicturesThenApplies)
{
    xmlNode* picture = xml::AddElement(Root(), "img");
    xml::SetAttribute(picture, "src", "x y.gif");
    const fs::path sheet = Write("s/pictures.xsl", R"x(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:output method="text"/><xsl:param name="a"/>
        <xsl:template match="/"><xsl:value-of select="concat(//img/@src, ' ', $a)"/></xsl:template>
        </xsl:stylesheet>)x");
    // The sheet prints the src it finds, so "x y.gif" would show here if it were applied before
    // the rewriting. The prefix is passed without a closing backslash, which is added on the way.
    EXPECT_EQ(processor_.Transform(sheet, page_.get(), "/cache/T", {{"a", "1"}}), "/cache/T\\x%20y.gif 1\r\n");
}

}  // namespace
}  // namespace zelmora
