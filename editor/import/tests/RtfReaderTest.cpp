/*
 * Tests the RTF reader by comparing the dump of what it reads with an exact expected text. Each
 * table of cases feeds the same parameterized test, which wraps a body with Doc, reads it and
 * passes the result to DumpRich. Malformed input is tested apart: once with fixed documents and
 * their exact error messages, and once with thousands of randomly damaged copies of one sample.
 * The damaged copies that can still be read also go through question recognition, HTML conversion
 * and picture decoding.
 */
#include "editor/import/ImportHtml.h"
#include "editor/import/PictureFiles.h"
#include "editor/import/QuestionRecognizer.h"
#include "editor/import/RtfReader.h"
#include "editor/import/tests/RichDump.h"

#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace zelmora {
namespace {

using testing::DumpRich;

// A document with the font and colour tables Word writes, around `body`.
std::string Doc(std::string_view body)
{
    // The tables fix what the bodies can refer to. \deff0 makes Times New Roman the font of text
    // that selects none, \f0 is Cyrillic by its charset 204 and \f2 Central European by 238. The
    // first colour entry is empty, so \cf1 is red, \cf2 is 18, 52, 86 or 123456 in hexadecimal,
    // and \cf3 is black. The font details, style name, title and author are there to be left out
    // of the dump. The closing brace is added here, so a body must balance its own.
    return std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0"
                       "{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}"
                       "{\\f2\\fnil\\fcharset238{\\*\\panose 020b0604020202020204}Verdana;}}"
                       "{\\colortbl;\\red255\\green0\\blue0;\\red18\\green52\\blue86;\\red0\\green0\\blue0;}"
                       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Hidden title}{\\author X}}\n") +
           std::string(body) + "}";
}

// One document and its expected dump, shared by all the tables of cases below.
struct ReadCase {
    // Becomes part of the test's name, so it must stay unique within its table even after
    // punctuation is replaced.
    const char* name;
    const char* body;
    // The complete dump: an extra item, a split run or a changed attribute fails the case.
    const char* dump;
};

const ReadCase kTextCases[] = {
    {"Cyrillic through the font's code page", "\\f0 \\'c2\\'ee\\'ef\\'f0\\'ee\\'f1\\par",
     "P0 \"Вопрос\" f=Times New Roman\n"},
    {"Central European code page", "\\f2 \\'b9\\'e8\\par", "P0 \"ąč\" f=Verdana\n"},
    {"Unicode with its stand-in skipped", "\\uc1\\u1044?\\u1072?\\par", "P0 \"Да\" f=Times New Roman\n"},
    {"two-byte stand-ins", "{\\uc2\\u1071\\'3f\\'3f}x\\par", "P0 \"Яx\" f=Times New Roman\n"},
    {"no stand-in", "{\\uc0\\u1071 x}\\par", "P0 \"Яx\" f=Times New Roman\n"},
    {"negative Unicode and surrogates", "\\u-3937?\\u-10179?\\u-8704?\\par",
     "P0 \"\xEF\x82\x9F\xF0\x9F\x98\x80\" f=Times New Roman\n"},
    {"escapes and special characters", "\\{a\\}\\\\\\~\\emdash\\tab b\\par",
     "P0 \"{a}\\\xC2\xA0\xE2\x80\x94\tb\" f=Times New Roman\n"},
    {"paragraph alignment", "\\qc A\\par\\pard\\qr B\\par\\pard\\qj C\\par\\pard D",
     "P1 \"A\" f=Times New Roman\nP2 \"B\" f=Times New Roman\nP0 \"C\" f=Times New Roman\n"
     "P0 \"D\" f=Times New Roman\n"},
    {"skipped destinations",
     "{\\header H}{\\footer F}{\\*\\listtable{\\list x}}{\\*\\generator G;}{\\*\\unknownword U}"
     "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} {\\v hidden}shown\\par",
     "P0 \"link shown\" f=Times New Roman\n"},
    {"list number text", "{\\listtext 1.\\tab}Item\\par", "P0 \"Item\" f=Times New Roman\n"},
    {"character formatting",
     "\\plain\\f1\\fs26 plain {\\b bold}{\\i\\ul it}{\\cf1 red}{\\cf2\\fs30 blue}{\\super 2}{\\sub x}{\\ul\\ulnone n}\\par",
     "P0 \"plain \" f=Arial s=13\n+ \"bold\" f=Arial s=13 b\n+ \"it\" f=Arial s=13 i u\n"
     "+ \"red\" f=Arial s=13 c=FF0000\n+ \"blue\" f=Arial s=15 c=123456\n+ \"2\" f=Arial s=13 sup\n"
     "+ \"x\" f=Arial s=13 sub\n+ \"n\" f=Arial s=13\n"},
    {"explicit black is the window text colour", "{\\cf3 black}\\par", "P0 \"black\" f=Times New Roman\n"},
    {"half points", "{\\fs27 x}\\par", "P0 \"x\" f=Times New Roman s=13.5\n"},
    {"empty paragraphs leave nothing", "\\par\\par x\\par\\par", "P0 \"x\" f=Times New Roman\n"},
};

// The fixture holds no state; it exists so that several tables can be instantiated for one test
// body.
class RtfReaderCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RtfReaderCases, ReadsTheDocument)
{
    // The left side is a std::string, so the comparison is of the text and not of pointers.
    EXPECT_EQ(DumpRich(TRtfReader::Read(Doc(GetParam().body))), GetParam().dump);
}

// Each instantiation needs its own prefix, here Text, because they all belong to the same test
// suite.
INSTANTIATE_TEST_SUITE_P(Text, RtfReaderCases, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) {
                             std::string name;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Raised and lowered text in each of the ways word processors write it.
const ReadCase kShiftCases[] = {
    {"LibreOffice raises by half points", "a{\\loch{\\*\\updnprop8000}\\up8\\loch 2}b\\par",
     "P0 \"a\" f=Times New Roman\n+ \"2\" f=Times New Roman sup\n+ \"b\" f=Times New Roman\n"},
    {"LibreOffice lowers by half points", "H{\\dn8 2}O\\par",
     "P0 \"H\" f=Times New Roman\n+ \"2\" f=Times New Roman sub\n+ \"O\" f=Times New Roman\n"},
    {"a position without its size and a position of 0", "{\\up x\\up0 y\\dn z\\dn0 w}\\par",
     "P0 \"x\" f=Times New Roman sup\n+ \"y\" f=Times New Roman\n+ \"z\" f=Times New Roman sub\n"
     "+ \"w\" f=Times New Roman\n"},
    {"nosupersub ends either", "{\\super a\\nosupersub b\\sub c\\nosupersub d}\\par",
     "P0 \"a\" f=Times New Roman sup\n+ \"b\" f=Times New Roman\n+ \"c\" f=Times New Roman sub\n"
     "+ \"d\" f=Times New Roman\n"},
    {"character styles of the style sheet",
     "{\\stylesheet{\\*\\cs15\\super Exponent;}{\\*\\cs16\\sbasedon15 Child;}{\\cs17\\dn4 Lowered;}"
     "{\\*\\cs18\\sbasedon19 Ring;}{\\*\\cs19\\sbasedon18 Ring;}}"
     "{\\cs15 a}{\\cs16 b}{\\cs17 c}{\\cs18 d}{\\cs20 e}{\\cs15\\nosupersub f}\\par",
     "P0 \"ab\" f=Times New Roman sup\n+ \"c\" f=Times New Roman sub\n+ \"def\" f=Times New Roman\n"},
    {"a paragraph style's position is not a character style's",
     "{\\stylesheet{\\*\\cs15 Plain;}{\\super\\snext0 Normal;}{\\s1\\sub Heading;}}{\\cs15 x}\\par",
     "P0 \"x\" f=Times New Roman\n"},
};

INSTANTIATE_TEST_SUITE_P(RaisedAndLowered, RtfReaderCases, ::testing::ValuesIn(kShiftCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Goal sizes are in twips, 15 to a pixel at 96 dots per inch: \picwgoal300 is 20 pixels and is
// preferred to \picw10. Scaling is a percentage applied to that, so 1500 twips are 100 pixels and
// become 50 at \picscalex50 and 200 at \picscaley200. Without a goal the DIB keeps its \picw and
// \pich, and a picture with no size words is 0x0. The few bytes given here are no complete
// pictures, so reading must not depend on decoding them.
const ReadCase kPictureCases[] = {
    {"PNG inside shppict wins over its twin",
     "a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip\\picw10\\pich20\\picwgoal300\\pichgoal150 "
     "89504e47\n0d0a1a0a}}{\\nonshppict{\\pict\\wmetafile8 0102}}b\\par",
     "P0 \"a\" f=Times New Roman\n+ pic png 20x10 8B\n+ \"b\" f=Times New Roman\n"},
    {"JPEG with scaling", "{\\pict\\jpegblip\\picwgoal1500\\pichgoal1500\\picscalex50\\picscaley200 ffd8ffe0}\\par",
     "P0 pic jpeg 50x200 4B\n"},
    {"DIB sized by its pixels", "{\\pict\\dibitmap0\\picw4\\pich3 28000000}\\par", "P0 pic dib 4x3 4B\n"},
    {"binary picture data", "{\\pict\\pngblip\\bin4 \x89PNG}\\par", "P0 pic png 0x0 4B\n"},
    {"metafiles are left out", "{\\pict\\wmetafile8 0102}{\\pict\\emfblip 0102}x\\par",
     "P0 \"x\" f=Times New Roman\n"},
    {"binary data outside a picture is skipped", "a\\bin2 {}{\\b b}\\par",
     "P0 \"a\" f=Times New Roman\n+ \"b\" f=Times New Roman b\n"},
};

// In the last picture case \bin2 covers the two braces after it. They must be passed over as data
// and not taken for a group, and the bold text behind them must still be read.
INSTANTIATE_TEST_SUITE_P(Pictures, RtfReaderCases, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// \cellx gives the right edge of a cell in twips, so edges at 1500 and 4500 make widths of 100 and
// 200 pixels. \trgaph108 is 7.2 and becomes 7, and border widths of 10 and 30 become 1 and 2. The
// columns are the union of the edges of all rows: a single cell up to 3000 above a row with edges
// at 1500 and 3000 spans two columns. A preferred width of type 2 is in fiftieths of a percent, so
// 5000 is 100 percent, which is stored as -100.
const ReadCase kTableCases[] = {
    {"two by two with text around",
     "before\\par\\trowd\\trgaph108\\trbrdrt\\brdrs\\brdrw10\\clbrdrt\\brdrs\\brdrw30\\cellx1500\\clvertalc\\cellx4500"
     "\\pard\\intbl A\\cell \\qc B\\cell\\row"
     "\\trowd\\trgaph108\\trrh-300\\cellx1500\\clcbpat1\\clvertalb\\cellx4500"
     "\\pard\\intbl C\\cell D\\par E\\cell\\row\\pard after\\par",
     "P0 \"before\" f=Times New Roman\n"
     "P0 table 2x2 border=1/2 pad=7 space=0/0 w=0\n"
     "  cell 0,0 w=100\n    P0 \"A\" f=Times New Roman\n"
     "  cell 0,1 w=200 middle\n    P1 \"B\" f=Times New Roman\n"
     "  cell 1,0 w=100 h=20\n    P0 \"C\" f=Times New Roman\n"
     "  cell 1,1 w=200 h=20 bottom c=FF0000\n    P0 \"D\" f=Times New Roman\n    P0 \"E\" f=Times New Roman\n"
     "P0 \"after\" f=Times New Roman\n"},
    {"horizontal and vertical merges",
     "\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\clvmgf\\cellx4500\\pard\\intbl A\\cell\\cell B\\cell\\row"
     "\\trowd\\cellx1500\\cellx3000\\clvmrg\\cellx4500\\pard\\intbl C\\cell D\\cell\\cell\\row\\pard",
     "P0 table 2x3 border=0/0 pad=0 space=0/0 w=0\n"
     "  cell 0,0 span=2x1 w=200\n    P0 \"A\" f=Times New Roman\n"
     "  cell 0,2 span=1x2 w=100\n    P0 \"B\" f=Times New Roman\n"
     "  cell 1,0 w=100\n    P0 \"C\" f=Times New Roman\n"
     "  cell 1,1 w=100\n    P0 \"D\" f=Times New Roman\n"},
    {"rows on different grids",
     "\\trowd\\cellx3000\\pard\\intbl wide\\cell\\row\\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell b\\cell\\row",
     "P0 table 2x2 border=0/0 pad=0 space=0/0 w=0\n"
     "  cell 0,0 span=2x1 w=200\n    P0 \"wide\" f=Times New Roman\n"
     "  cell 1,0 w=100\n    P0 \"a\" f=Times New Roman\n"
     "  cell 1,1 w=100\n    P0 \"b\" f=Times New Roman\n"},
    {"preferred widths",
     "\\trowd\\trwWidth5000\\trftsWidth2\\clwWidth4500\\clftsWidth3\\cellx4500\\pard\\intbl x\\cell\\row",
     "P0 table 1x1 border=0/0 pad=0 space=0/0 w=-100\n  cell 0,0 w=300\n    P0 \"x\" f=Times New Roman\n"},
    {"nested table",
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\par"
     "\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}"
     "\\pard\\intbl tail\\cell second\\cell\\row\\pard",
     "P0 table 1x2 border=0/0 pad=0 space=0/0 w=0\n"
     "  cell 0,0 w=200\n    P0 \"outer\" f=Times New Roman\n"
     "    P0 table 1x2 border=0/0 pad=0 space=0/0 w=0\n"
     "      cell 0,0 w=100\n        P0 \"in1\" f=Times New Roman\n"
     "      cell 0,1 w=100\n        P0 \"in2\" f=Times New Roman\n"
     "    P0 \"tail\" f=Times New Roman\n"
     "  cell 0,1 w=200\n    P0 \"second\" f=Times New Roman\n"},
};

// The \cell marks of merged-away positions still have to be counted, or the texts after them would
// land in the wrong column. In the nested case the inner row's properties come after its cells, so
// the reader has to keep the cells until \nestrow.
INSTANTIATE_TEST_SUITE_P(Tables, RtfReaderCases, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Unlike ReadCase it holds the whole file, not a body for Doc, so the byte positions in the
// messages can be counted from the text itself.
struct HostileCase {
    const char* name;
    // A std::string, because some of the inputs are built at run time.
    std::string rtf;
    const char* message;
};

// Only the project's Error counts as a refusal; an exception of another type escapes the handler
// and fails the test.
TEST(RtfReader, RefusesHostileDocumentsWithAClearMessage)
{
    // Positions are the number of bytes consumed when the fault is found. For the deep groups, the
    // 6 bytes of "{\rtf1" open the first group and 256 more braces reach depth 257, hence byte
    // 262. For the huge binary, byte 38 is where the data would start, just after the space that
    // ends the control word; the expected message has the count cut to ten digits.
    const HostileCase cases[] = {
        {"not RTF", "Hello", "the file is not an RTF document"},
        {"empty", "", "the file is not an RTF document"},
        {"deep groups", "{\\rtf1" + std::string(100000, '{'), "groups are nested deeper than 256 at byte 262"},
        {"huge binary", "{\\rtf1 {\\pict\\pngblip\\bin999999999999 abc}}",
         "binary data of 9999999999 bytes runs past the end of the file at byte 38"},
        {"negative binary", "{\\rtf1 \\bin-5 abc}", "binary data of -5 bytes runs past the end of the file at byte 14"},
        {"broken hexadecimal character", "{\\rtf1 \\'zz}", "a hexadecimal character is broken at byte 9"},
        {"hexadecimal character cut off", "{\\rtf1 \\'4", "the file ends inside a hexadecimal character at byte 9"},
        {"broken picture data", "{\\rtf1 {\\pict\\pngblip 89PNG}}",
         "picture data holds a character that is not hexadecimal at byte 25"},
        {"truncated", "{\\rtf1 {\\b text", "the file ends before its last group is closed"},
        {"cut inside a control word", "{\\rtf1 \\", "the file ends inside a control word at byte 8"},
        {"too many cells", "{\\rtf1 \\trowd" + [] {
             // The limit is passed at cell 257, although 300 are written. The 13 bytes before the
             // cells, 9 cells of 8 bytes, 90 of 9 and 158 of 10 add up to byte 2475. Changing the
             // step of 10 or the text in front moves that number.
             std::string cells;
             for (int i = 1; i <= 300; ++i)
                 cells += "\\cellx" + std::to_string(i * 10);
             return cells;
         }() + "}",
         "a table row defines more than 256 cells at byte 2475"},
    };
    for (const HostileCase& test : cases) {
        // Puts the case's name into any failure reported in this pass, as all cases share the same
        // lines.
        SCOPED_TRACE(test.name);
        try {
            TRtfReader::Read(test.rtf);
            // Reached only when Read accepts the document, which is a failure for each of these
            // cases.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), test.message);
        }
    }
}

// Random damage to a document that uses every feature must end in a result or an Error, never a
// crash or a hang; the seed is fixed so a failure repeats.
TEST(RtfReader, SurvivesDamagedDocuments)
{
    // A 2 x 2 DIB of 24 bits, its header and rows as raw bytes.
    const std::string kDib = std::string("(\0\0\0\2\0\0\0\2\0\0\0\1\0\x18\0", 16) + std::string(24, '\0') +
                             "abcdefghijklmnop";
    // The fixture picture is written as two hexadecimal digits per byte, the form \pict expects
    // without \bin.
    std::string pngHex;
    for (const char byte : testing::ReadFixture("import/picture.png")) {
        static const char digits[] = "0123456789abcdef";
        // The cast keeps a byte such as 0x89 from being shifted as a negative number; it gives
        // "89".
        pngHex += {digits[static_cast<unsigned char>(byte) >> 4], digits[byte & 15]};
    }
    // The undamaged sample joins Cyrillic and Unicode text, both forms of picture data, merged
    // cells, a nested table and a field. \bin56 must equal the length of kDib: a 40-byte header
    // and two rows of 6 bytes, each padded to 8.
    std::string sample = Doc(
        std::string("\\f0 \\'c2\\'ee\\u1044?{\\b\\cf1 b}\\qc\\par") +
        "{\\*\\shppict{\\pict\\pngblip\\picwgoal300 " + pngHex + "}}{\\nonshppict{\\pict\\wmetafile8 01}}\\par"
        "\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\clvmgf\\cellx4500\\pard\\intbl A\\cell\\cell B\\cell\\row"
        "\\trowd\\cellx1500\\cellx3000\\clvmrg\\cellx4500\\pard\\intbl C\\par\\pard\\intbl\\itap2 n\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx900\\nestrow}\\pard\\intbl\\cell D\\cell\\cell\\row\\pard"
        "?{\\pict\\dibitmap0\\bin56 " + kDib + "}"
        "{\\field{\\*\\fldinst X}{\\fldrslt Y}}\\par");
    const std::string alphabet = "{}\\'*0123456789abcdefuxbin-; \n\x80\xff";
    std::mt19937 random(20240611);
    int read = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string damaged = sample;
        // One to eight edits. Together they erase at most 120 bytes, less than the sample holds,
        // so the text never becomes empty and the remainder by its size below stays defined.
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // May equal the size, which is valid for inserting and erasing but not for replacing,
            // hence the check in case 0.
            const std::size_t at = random() % (damaged.size() + 1);
            switch (random() % 4) {
            case 0:
                if (at < damaged.size())
                    damaged[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                damaged.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            case 2:
                damaged.erase(at, random() % 16);
                break;
            default:
                // Copies up to 63 bytes from elsewhere in the text, which can repeat whole control
                // words or unbalance groups.
                damaged.insert(at, damaged.substr(random() % damaged.size(), random() % 64));
                break;
            }
        }
        // An Error from any step ends the round quietly; anything else that is thrown fails the
        // test.
        try {
            const TRichData data = TRtfReader::Read(damaged);
            // What comes out must also survive recognition, the HTML and the picture decoders.
            for (const auto& question : TQuestionRecognizer().Recognize(data))
                HtmlLines(question.Content, [](const TRichPicture& picture) {
                    return DecodePicture(picture) ? std::string("p.gif") : std::string();
                });
            // The whole document is converted as well, so the HTML step runs even when recognition
            // yields no question.
            HtmlLines(data, [](const TRichPicture& picture) {
                return DecodePicture(picture) ? std::string("p.gif") : std::string();
            });
            // Counts only the rounds that passed every step.
            ++read;
        } catch (const Error&) {
        }
    }
    // Most damage leaves a readable document; a reader that refused everything would pass otherwise.
    EXPECT_GT(read, 1000);
}

}  // namespace
}  // namespace zelmora
