/*
 * Holds four tables of HTML inputs, each with the text the filter must give for it, and two
 * functions that turn a filter result into something a test can check. Rendered joins the result
 * into one string that is compared with the expected text, and QuestionFile wraps the same items
 * in a test file that the parser then loads. The tables and the literals they point to live as
 * long as the program, so the spans and string views handed out can be kept. The example tests use
 * inputs and expected texts, while the fuzz test takes just the inputs as seeds for its mutations.
 */
#include "editor/htmlfilter/tests/FilterCases.h"

#include "model/tests/TestFileSupport.h"

namespace zelmora::testing {

using namespace std::string_view_literals;

namespace {

// document.execCommand's output as the editing surface hands it over: the body's outer HTML.
const FilterCase kEditorCases[] = {
    {"bold", "<body contenteditable=\"true\"><b>x</b> y</body>", "<b>x</b> y"},
    {"italic", "<body><i>x</i></body>", "<i>x</i>"},
    {"underline", "<body><u>x</u></body>", "<u>x</u>"},
    {"font face", "<body><font face=\"Arial\">x</font></body>", "<font face=\"Arial\">x</font>"},
    {"font colour", "<body><font color=\"#ff0000\">x</font></body>", "<font color=\"#ff0000\">x</font>"},
    {"font size", "<body><font size=\"5\">x</font></body>", "<font size=\"5\">x</font>"},
    {"font, every attribute", "<font face=\"Courier New\" color=\"#0000ff\" size=\"2\" class=\"c\">x</font>",
     "<font face=\"Courier New\" color=\"#0000ff\" size=\"2\">x</font>"},
    {"picture from the working folder", "<img src=\"file:///tmp/ABCD1234.tmp/Q1W2E3R4.png\">",
     "<img src=\"Q1W2E3R4.png\" />"},
    {"picture with its options", "<img src=\"Q1W2E3R4.png\" align=\"middle\" width=\"40\" height=\"30\" style=\"x\">",
     "<img src=\"Q1W2E3R4.png\" align=\"middle\" width=\"40\" height=\"30\" />"},
    {"centred line after text", "<body>first<div style=\"text-align: center;\">second</div></body>",
     "first<p align=\"center\">second</p>"},
    {"aligned paragraphs", "<p style=\"text-align: right;\">a</p><p>b</p>", "<p align=\"right\">a</p><p>b</p>"},
    {"justified paragraph", "<p style=\"text-align: justify;\">a</p><p>b</p>", "<p>a</p><p>b</p>"},
    {"new paragraphs", "<body>one<div>two</div><div><br></div></body>", "one<p>two</p><p><br /></p>"},
    {"bulleted list", "<ul><li>one</li><li>two</li></ul>", "<p>one</p><p>two</p>"},
    {"numbered list with bold", "<ol><li>a <b>b</b></li><li>c</li></ol>", "<p>a <b>b</b></p><p>c</p>"},
    {"list in a paragraph", "<p>intro</p><p><ul><li>x</li></ul></p>", "<p>intro</p><p></p><p>x</p>"},
    {"subscript and superscript", "H<sub>2</sub>O x<sup>2</sup>", "H<sub>2</sub>O x<sup>2</sup>"},
    {"table", "<table border=\"1\"><tbody><tr><td>1</td><td style=\"width: 5px\">2</td></tr></tbody></table>",
     "<table border=\"1\"><tr><td>1</td><td>2</td></tr></table>"},
    {"strong and em", "<STRONG>a</STRONG><EM>b</EM>", "<b>a</b><i>b</i>"},
    {"link", "<a href=\"http://example.com/\">site</a> text", "site text"},
    {"no-break spaces", "a&nbsp;&nbsp;b", "a\u00A0\u00A0b"},
    {"answer field", "Answer: <img src=\"answ.gif\" alt=\"###ANSW!###\"> ok", "Answer: {answer} ok"},
};

// Word's HTML on the clipboard.
const FilterCase kOfficeCases[] = {
    {"one paragraph",
     "<p class=MsoNormal><b><span lang=RU style='font-size:14.0pt'>Вопрос</span></b><o:p></o:p></p>",
     "<b>Вопрос</b>"},
    {"paragraphs",
     "<p class=MsoNormal align=center style='text-align:center'>A<o:p></o:p></p>\r\n"
     "<p class=MsoNormal>B<o:p>&nbsp;</o:p></p>",
     "<p align=\"center\">A</p> <p>B\u00A0</p>"},
    {"whole document",
     "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head>"
     "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\"><title>Doc</title>"
     "<!--[if gte mso 9]><xml><w:WordDocument><w:View>Normal</w:View></w:WordDocument></xml><![endif]-->"
     "<style>p.MsoNormal {margin:0cm;}</style></head><body lang=RU><!--StartFragment-->"
     "<p class=MsoNormal>Текст<o:p></o:p></p><!--EndFragment--></body></html>",
     "Текст"},
    {"list number revealed to old readers",
     "<p class=MsoListParagraph><![if !supportLists]><span>1.<span style='font:7.0pt \"Times New Roman\"'>"
     "&nbsp;&nbsp; </span></span><![endif]>Item</p><p class=MsoListParagraph>x</p>",
     "<p>1.\u00A0\u00A0 Item</p><p>x</p>"},
    {"settings island in the body", "<p>a</p><xml><o:OfficeDocumentSettings>secret</o:OfficeDocumentSettings></xml><p>b</p>",
     "<p>a</p><p>b</p>"},
    {"picture with its vector twin",
     "<!--[if gte vml 1]><v:shape><v:imagedata src=\"file:///C:/Users/x/image001.png\"/></v:shape><![endif]-->"
     "<![if !vml]><img width=64 height=64 src=\"file:///C:/Users/x/AppData/image002.png\" v:shapes=\"_x0000_i1025\">"
     "<![endif]>",
     "<img src=\"image002.png\" width=\"64\" height=\"64\" />"},
    {"table",
     "<table class=MsoTableGrid border=1 cellspacing=0 cellpadding=0 style='border-collapse:collapse'>"
     "<tr style='height:10pt'><td width=100 valign=top style='width:3cm'><p class=MsoNormal>1</p></td></tr></table>",
     "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100\" valign=\"top\"><p>1</p></td></tr></table>"},
};

// Literals are split after a hex escape when the next character is a hex digit too: "\x01c" would
// be one escape, so "\x01" "c" keeps the c. The NUL case needs the sv suffix, since a view made
// from a plain pointer ends at the first NUL. Forbidden characters vanish, but a broken byte such
// as \xFF becomes U+FFFD. The script name after the last slash shows that cutting off the folder
// is not enough: what remains is "javascript:alert(1)", which needs its own check. In the CDATA
// case the declaration ends at the first ">", that of <b>, so "x" and "]]>" are text.
const FilterCase kHostileCases[] = {
    {"script", "a<script>alert(1)</script>b", "ab"},
    {"style", "a<style>p{color:red}</style>b", "ab"},
    {"title", "<title>T</title>x", "x"},
    {"comment", "a<!-- secret <b>x</b> -->b", "ab"},
    {"bracket inside an attribute", "<img src=\"x.png\" alt=\"a>b\">tail", "<img src=\"x.png\" />tail"},
    {"ampersand without semicolon", "Tom & Jerry <b>x</b>", "Tom &amp; Jerry <b>x</b>"},
    {"entities", "a &copy; b &#169; c &#x41; &unknown; d", "a © b © c A &amp;unknown; d"},
    {"closed empty element", "a<br/>b", "a<br />b"},
    {"equals sign in a value", "<img src=\"x.png\" alt=\"1+1=2\">", "<img src=\"x.png\" alt=\"1+1=2\" />"},
    {"script source", "<img src=\"javascript:alert(1)\">", "<img />"},
    {"disguised script source", "<img src=\" JaVa&#x09;ScRiPt:alert(1)\">", "<img />"},
    {"data source", "<img src=\"data:image/png;base64,AAAA\">", "<img />"},
    {"web source", "<img src=\"http://example.com/p/a.png?x=1#f\">", "<img src=\"a.png\" />"},
    {"parent folder", "<img src=\"../..\">", "<img />"},
    {"scheme after the last slash", "<img src=\"http://x/javascript:alert(1)\">", "<img />"},
    {"event handlers", "<b onclick=\"alert(1)\" onmouseover=x>a</b>", "<b>a</b>"},
    {"characters XML forbids", "a\x0B" "b\x01" "c\xEF\xBF\xBE" "d\xED\xA0\x80" "e\x7F<img src=\"x.png\" alt=\"q\x0Bw\">",
     "abcde\x7F<img src=\"x.png\" alt=\"qw\" />"},
    {"references to forbidden characters", "a&#11;b&#xFFFE;c&#0;d&#xD800;e", "abcde"},
    {"invalid UTF-8", "a\xFF" "b", "a\uFFFDb"},
    {"NUL", "a\0b"sv, "ab"},
    {"unclosed elements", "<b>bold<i>both", "<b>bold<i>both</i></b>"},
    {"stray brackets", "a > b < c", "a &gt; b &lt; c"},
    {"quote inside a value", "<font face='Arial \"Black\"'>x</font>", "<font>x</font>"},
    {"declared encoding", "<meta charset=\"windows-1251\">Привет", "Привет"},
    {"cdata", "a<![CDATA[<b>x</b>]]>b", "ax]]&gt;b"},
};

// The rules of the vocabulary at their edges.
const FilterCase kCornerCases[] = {
    {"body with one paragraph", "<BODY><P>Hello</P></BODY>", "Hello"},
    {"lone aligned paragraph", "<p align=center>x</p>", "x"},
    {"two aligned paragraphs", "<p align=\"CENTER\">a</p><p align=right>b</p><p align=justify>c</p>",
     "<p align=\"center\">a</p><p align=\"right\">b</p><p>c</p>"},
    {"white space around paragraphs", "\r\n  <p>a</p>\r\n<p>b</p>", "<p>a</p> <p>b</p>"},
    {"white space runs", "a \t\r\n b", "a b"},
    {"span", "<span style=\"color:red\">a</span>", "a"},
    {"picture without a source", "<img>", "<img src=\" \" />"},
    {"picture source ending in a slash", "<img src=\"http://x/\">", "<img />"},
    {"picture source with a drive", "<img src=\"C:\\pics\\a.png\">", "<img src=\"a.png\" />"},
    {"picture alignment", "<img src=a.png align=ABSMIDDLE><img src=b.png align=justify>",
     "<img src=\"a.png\" align=\"absmiddle\" /><img src=\"b.png\" />"},
    {"table cell alignment",
     "<table><tbody><tr valign=MIDDLE><td align=\"CENTER\" valign=\"baseline\">x</td></tr></tbody></table>",
     "<table><tr valign=\"middle\"><td align=\"center\">x</td></tr></table>"},
    {"table cell wrapping",
     "<table><tr><td nowrap=\"TRUE\" colspan=2 rowspan=1>x</td><td nowrap>y</td><td nowrap=no>z</td></tr></table>",
     "<table><tr><td nowrap=\"nowrap\" colspan=\"2\" rowspan=\"1\">x</td><td>y</td><td>z</td></tr></table>"},
    {"caption and stray table text", "<table>junk<caption>Cap</caption><tr>row<td>x</td></tr></table>",
     "<table><tr><td>x</td></tr></table>"},
    {"paragraph in a paragraph", "<p>a<p>b</p></p>", "<p>a</p><p>b</p>"},
    {"table in a paragraph", "<p>a<table><tr><td>x</td></tr></table></p>",
     "<p>a</p><table><tr><td>x</td></tr></table>"},
    {"table in bold", "<b>a<table><tr><td>x</td></tr></table></b>", "<b>ax</b>"},
    {"rows and cells outside a table", "<tr><td>x</td></tr>", "x"},
    {"paragraph in a cell, table in a font",
     "<font size=2><table><tr><td><p>a</p><table><tr><td>b</td></tr></table></td></tr></table></font>",
     "<font size=\"2\"><table><tr><td><p>a</p><table><tr><td>b</td></tr></table></td></tr></table></font>"},
    {"line breaks", "<b>a<br/>b<br />c<br>d</b>", "<b>a<br />b<br />c<br />d</b>"},
    {"empty input", "", ""},
    {"answer fields among text", "<p>a <img alt=\"###ANSW!###\" src=\"x.gif\"> b</p><p><img alt=\"###ANSW!###\"></p>",
     "<p>a {answer} b</p><p>{answer}</p>"},
};

}  // namespace

// Each array converts to a span that carries its length, so a row added to a table reaches the
// tests without a count to update. A new row also changes the range from which the fuzz test draws
// its inputs, so its rounds then run on other texts than before, even with the same seed.
std::span<const FilterCase> EditorCases() { return kEditorCases; }
// The expected texts rest on two forms of conditional markup. <!--[if ...]> up to <![endif]--> is
// an ordinary comment and goes with all it holds, whereas <![if ...]> and <![endif]> vanish as
// single tags and what stands between them stays. The picture case has both: the vector shape is
// dropped and the img is kept.
std::span<const FilterCase> OfficeCases() { return kOfficeCases; }
std::span<const FilterCase> HostileCases() { return kHostileCases; }
// A paragraph that is the whole result loses its tag, and its alignment with it: "<p
// align=center>x</p>" gives "x". A case about paragraph attributes therefore needs a second
// paragraph, as in "two aligned paragraphs".
std::span<const FilterCase> CornerCases() { return kCornerCases; }

// Runs are joined in order with nothing between them, because one run may open an element that a
// later run closes. "<p>a ", a field, " b</p><p>", a field and "</p>" give "<p>a {answer}
// b</p><p>{answer}</p>". Input text that spells out "{answer}" would render just like a field, so
// keep it out of a case's html.
std::string Rendered(const TSXContentList& content)
{
    std::string text;
    // A field's own Text is left out, since it holds the tag name "img" and not text of the
    // question.
    for (const TSXContentItem& item : content.All())
        text += item.Kind == TSXContentItem::kAnswerField ? "{answer}" : item.Text;
    return text;
}

// The runs go in as they are, without escaping, since they are markup already and a single run
// need not be balanced. Just the joined whole has to be well formed: "a <b>b", a field and "c</b>"
// become a <b> element with an <answer> inside it. A tag left open or a bare ampersand in the
// filter's output thus makes the load throw, and that is what the tests rely on.
std::string QuestionFile(const TSXContentList& content)
{
    // The question element is written even when the content is empty, so the "empty input" case
    // still yields a file with one question.
    std::string body = "<test><name>t</name><questions><single id=\"q\" format=\"free\">";
    // One answer element is written for each field, at the field's place, so the number of answers
    // after loading can be compared with the number of fields.
    for (const TSXContentItem& item : content.All())
        body += item.Kind == TSXContentItem::kAnswerField ? "<answer rating=\"1\">a</answer>" : item.Text;
    body += "</single></questions></test>";
    return TestFileText(body);
}

}  // namespace zelmora::testing
