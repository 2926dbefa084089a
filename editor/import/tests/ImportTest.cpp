#include "editor/import/ImportSource.h"
#include "editor/import/PictureFiles.h"
#include "editor/import/QuestionImport.h"
#include "editor/import/QuestionRecognizer.h"
#include "editor/import/RtfReader.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::FixturePath;

// Questions as text: "Q" and the question's paragraphs joined by "|", then "+" or "=" and each
// answer's paragraphs.
std::string Outline(const std::vector<TImportQuestion>& questions)
{
    auto text = [](const TRichData& data) {
        std::string out;
        for (const TRichItem& item : data.Items()) {
            // The bar goes only between paragraphs: a first paragraph finds the output empty and
            // gets none. Runs that don't start a paragraph are joined without any separator, so a
            // change of font inside a line doesn't show in the outline.
            if (item.StartsParagraph && !out.empty())
                out += '|';
            out += item.Kind == TRichItem::TKind::Text ? item.Text
                   : item.Kind == TRichItem::TKind::Table ? "[table]"
                                                          : "[picture]";
        }
        return out;
    };
    std::string out;
    for (const TImportQuestion& question : questions) {
        out += "Q " + text(question.Content) + "\n";
        for (const TImportAnswer& answer : question.Answers)
            out += std::string(answer.Right ? "+ " : "= ") + text(answer.Content) + "\n";
    }
    return out;
}

// A fresh recognizer for each call, without a progress callback, so nothing carries over between
// cases.
std::vector<TImportQuestion> Recognize(std::string_view text)
{
    return TQuestionRecognizer().Recognize(ReadPlainText(text));
}

// Writes no file and gives the same name for every picture of a format, which keeps the expected
// HTML constant. Anything that isn't a JPEG is named as a GIF, matching what the real saver
// produces for PNG and DIB pictures.
const TPictureSaver kNamed = [](const TRichPicture& picture) {
    return std::string(picture.Format == TRichPicture::TFormat::Jpeg ? "PIC.jpg" : "PIC.gif");
};

TEST(QuestionRecognizer, FindsQuestionsAndAnswersByTheirMarks)
{
    // Each case holds a name, the source and the expected outline. In the dot case only the first
    // dot is taken away: ".+ also" becomes the text "+ also" instead of a new answer, and ".  .
    // dot" keeps its second dot and becomes ". dot". Text before the first question has no item to
    // join, so it is dropped, marks and all.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"spaces around the question mark", "   ?   Текст вопроса\n+ да\n=нет", "Q Текст вопроса\n+ да\n= нет\n"},
        {"unmarked paragraphs continue the item", "?Q\nmore\n= w\n  more w", "Q Q|more\n= w|more w\n"},
        {"a dot lets a paragraph begin with a mark", "?Q\n. ?continues\n+ a\n.+ also\n.  . dot",
         "Q Q|?continues\n+ a|+ also|. dot\n"},
        {"other characters are text", "?Q\n-x\n+ 1", "Q Q|-x\n+ 1\n"},
        {"answers and text before the first question are dropped", "= lost\nintro\n+ lost\n?Q\n+b", "Q Q\n+ b\n"},
        {"a mark alone gives an item without text", "?\n+\n?Q2", "Q \n+ \nQ Q2\n"},
        {"no marks", "just text\nmore text", ""},
        {"empty", "", ""},
    };
    for (const auto& [name, source, outline] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Outline(Recognize(source)), outline);
    }
}

TEST(QuestionRecognizer, PlainTextIsReadInItsEncoding)
{
    const std::string expected = "Q Вопрос\n+ Ответ\n";
    // The four sources cover three paragraph endings: CR LF, LF and a lone CR. The UTF-16 text
    // holds zero bytes, so its length is given: 2 bytes of mark plus 14 characters of 2 bytes make
    // 30. A wrong length would cut the text or read past the literal.
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-8", "?Вопрос\r\n+Ответ\r\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF?Вопрос\n+Ответ"},
        {"Windows-1251", "?\xC2\xEE\xEF\xF0\xEE\xF1\r+\xCE\xF2\xE2\xE5\xF2"},
        {"UTF-16 with a byte-order mark",
         std::string("\xFF\xFE?\0\x12\x04\x3E\x04\x3F\x04\x40\x04\x3E\x04\x41\x04\n\0+\0\x1E\x04\x42\x04\x32\x04\x35\x04\x42\x04",
                     30)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Outline(Recognize(bytes)), expected);
    }
}

TEST(QuestionRecognizer, TextKeepsItsFormattingWithTheSizeRounded)
{
    TRichData source;
    TRichTextStyle style;
    style.FontName = "Arial";
    // Both sizes fall between the steps used for imported text: 15 becomes 14 and 13 becomes 12.
    // The two runs stay separate items, so each keeps its own rounded size.
    style.Size = 15;
    style.Bold = true;
    style.Color = 0xFF0000;
    source.AddText("?Q", style, kParaCenter);
    style.Size = 13;
    source.AddText(" tail", style, -1);
    const auto questions = TQuestionRecognizer().Recognize(source);
    ASSERT_EQ(questions.size(), 1u);
    const auto& items = questions[0].Content.Items();
    ASSERT_EQ(items.size(), 2u);
    // The mark is part of the first run, so removing it must leave that run's style and paragraph
    // alignment in place.
    EXPECT_EQ(items[0].Style.Size, 14);
    EXPECT_EQ(items[1].Style.Size, 12);
    EXPECT_EQ(items[0].ParaStyle, kParaCenter);
    EXPECT_TRUE(items[0].Style.Bold);
    EXPECT_EQ(items[0].Style.Color, 0xFF0000u);
}

TEST(QuestionRecognizer, StopsWhenTheProgressSaysSo)
{
    int calls = 0;
    // The total is the number of paragraphs, 4 here, and done counts from 0. The calls see 0, 1
    // and 2; the third raises the counter to 3, returns false and ends the run. The count checked
    // at the end proves that the callback isn't asked again after it said stop.
    const TImportProgress stopAtThird = [&](int done, int total) {
        EXPECT_EQ(total, 4);
        EXPECT_EQ(done, calls);
        return ++calls < 3;
    };
    EXPECT_THROW(TQuestionRecognizer().Recognize(ReadPlainText("?a\n+b\n?c\n+d"), stopAtThird), EImportCancelled);
    EXPECT_EQ(calls, 3);
}

// Converted by LibreOffice from questions-writer.html.
TEST(QuestionImport, WriterDocumentGivesTheQuestionsAndTheirHtml)
{
    // The last answer holds a paragraph that shows a question mark at its start, and it still
    // belongs to the answer. The table counts as a single item of its question.
    const auto questions = TQuestionRecognizer().Recognize(LoadImportSource(FixturePath("import/questions-writer.rtf")));
    EXPECT_EQ(Outline(questions),
              "Q Столица России — это город на реке Москве?|Схема: [picture]\n"
              "+ Москва\n= Санкт-Петербург\n= Казань\n"
              "Q Выберите чётные числа из таблицы:|[table]\n"
              "+ 2\n+ 4\n= 3|?это продолжение ответа\n");
    const std::string font = "<font face=\"Liberation Serif\" size=\"3\">";
    // A question of several paragraphs has each one wrapped in a p element with its alignment.
    // Bold and italic elements go outside the font element, so a run with its own style closes one
    // font and opens another.
    EXPECT_EQ(ImportedHtml(questions[0].Content, kNamed),
              std::vector<std::string>{"<p align=\"left\">" + font + "Столица </font><b>" + font + "России</font></b>" +
                                       font + " — это </font><font face=\"Liberation Serif\" size=\"3\" color=\"red\">"
                                       "город</font>" + font + " на реке </font><i>" + font + "Москве</font></i>" +
                                       font + "?</font></p><p align=\"center\">" + font +
                                       "Схема: </font><img src=\"PIC.gif\" align=\"baseline\" /></p>"});
    // Content of a single paragraph comes without a p element, unlike the question above.
    EXPECT_EQ(ImportedHtml(questions[0].Answers[1].Content, kNamed),
              std::vector<std::string>{"<u>" + font + "Санкт-Петербург</font></u>"});
    // The table is checked by pieces instead of as a whole. The first piece includes the closing p
    // tag, which shows that the table follows the paragraph and isn't nested in it.
    const std::string table = ImportedHtml(questions[1].Content, kNamed).at(0);
    EXPECT_NE(table.find("</p><table border=\"1\" cellpadding=\"0\" cellspacing=\"0\"><tr><td colspan=\"2\""),
              std::string::npos);
    EXPECT_NE(table.find("<td rowspan=\"2\""), std::string::npos);
    // A question mark at the start of a cell is plain text: marks are looked for in the document's
    // own paragraphs and not inside tables. Otherwise the outline above would hold a third
    // question.
    EXPECT_NE(table.find("? не вопрос"), std::string::npos);
    EXPECT_TRUE(table.ends_with("</table>")) << table;
}

// Converted by LibreOffice from formatting-writer.odt: 13- and 15-point runs, a named and an
// unnamed colour, raised and lowered text, aligned paragraphs, a JPEG and spanned cells.
TEST(QuestionImport, WriterFormattingKeepsSizesColoursAndAlignment)
{
    const auto questions =
        TQuestionRecognizer().Recognize(LoadImportSource(FixturePath("import/formatting-writer.rtf")));
    ASSERT_EQ(Outline(questions),
              "Q Размер тринадцать и пятнадцать, бирюзовый и особый цвет: E=mc2, H2O|Выровнено вправо|[picture]|[table]\n"
              "+ Верно\n= Неверно\n");
    const std::string serif = "<font face=\"Liberation Serif\" size=\"3\">";
    // The 13-point run gives size 3 and the 15-point run size 4, because sizes are rounded down to
    // 12 and 14 before they are turned into HTML sizes. A colour with an HTML name is written by
    // that name, and the other one as six hexadecimal digits.
    EXPECT_EQ(ImportedHtml(questions[0].Content, kNamed),
              std::vector<std::string>{
                  "<p align=\"left\"><font face=\"DejaVu Sans\" size=\"3\">Размер тринадцать</font>" + serif +
                  " и </font><b><font face=\"DejaVu Serif\" size=\"4\">пятнадцать</font></b>" + serif +
                  ", </font><font face=\"Liberation Serif\" size=\"3\" color=\"teal\">бирюзовый</font>" + serif +
                  " и </font><i><font face=\"Liberation Serif\" size=\"3\" color=\"#1A2B3C\">особый</font></i>" +
                  serif + " цвет: E=mc</font><sup>" + serif + "2</font></sup>" + serif + ", H</font><sub>" + serif +
                  "2</font></sub>" + serif + "O</font></p><p align=\"right\">" + serif +
                  "Выровнено вправо</font></p><p align=\"center\"><img src=\"PIC.jpg\" align=\"baseline\" /></p>"
                  "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\"><tr><td colspan=\"2\" width=\"168\" "
                  "bgcolor=\"silver\"><p align=\"left\">" + serif + "Объединены</font></p></td><td rowspan=\"2\" "
                  "width=\"134\" bgcolor=\"silver\"><p align=\"left\">" + serif + "Две строки</font></p></td></tr>"
                  "<tr><td width=\"101\"><p align=\"left\">" + serif + "Один</font></p></td><td width=\"67\">"
                  "<p align=\"left\">" + serif + "Два</font></p></td></tr></table>"});
}

// Written by hand the way Word writes: code pages, Unicode, a PNG with its metafile twin, merged
// and nested cells, DIB and JPEG pictures, and what the import skips.
TEST(QuestionImport, WordDocumentGivesTheQuestionsAndTheirHtml)
{
    const auto questions = TQuestionRecognizer().Recognize(LoadImportSource(FixturePath("import/questions-word.rtf")));
    // The picture appears once although the document carries it in two forms. The last answer
    // continues with a paragraph whose text begins with an equals sign without starting a new
    // answer.
    EXPECT_EQ(Outline(questions),
              "Q Кто основал Санкт-Петербург в 1703 году?|[picture]\n"
              "+ Пётр I\n= Екатерина II\n= Иван Грозный\n"
              "Q Какие города стоят на Волге? Смотрите таблицу:|[table]\n"
              "+ Самара\n+ Казань\n= Пермь|= стоит на Каме\n");
    const std::string times = "<font face=\"Times New Roman\" size=\"3\">";
    EXPECT_EQ(ImportedHtml(questions[0].Content, kNamed),
              std::vector<std::string>{"<p align=\"left\">" + times + "Кто основал </font><b><font face=\"Arial\" "
                                       "size=\"4\">Санкт-Петербург</font></b><font face=\"Times New Roman\" "
                                       "size=\"3\" color=\"#336699\"> </font>" + times + "в </font><i>" + times +
                                       "1703</font></i>" + times + " году?</font></p><p align=\"center\">"
                                       "<img src=\"PIC.gif\" align=\"baseline\" /></p>"});
    EXPECT_EQ(ImportedHtml(questions[0].Answers[2].Content, kNamed),
              std::vector<std::string>{"<u><font face=\"Times New Roman\" size=\"3\" color=\"green\">Иван Грозный</font></u>"});
    // One string covers the whole table, including a second table nested in a cell. The spans
    // matter for the cell count: the first row has two cells, one over two columns and one over
    // two rows, so the second row lists only two of its three columns.
    EXPECT_EQ(ImportedHtml(questions[1].Content, kNamed),
              std::vector<std::string>{
                  "<p align=\"left\">" + times + "Какие города стоят на Волге? Смотрите таблицу:</font></p>"
                  "<table border=\"1\" width=\"100%\" cellpadding=\"7\" cellspacing=\"0\"><tr>"
                  "<td colspan=\"2\" width=\"407\" valign=\"middle\" bgcolor=\"yellow\"><p align=\"center\"><b>" +
                  times + "Город</font></b></p></td>"
                  "<td rowspan=\"2\" width=\"200\" valign=\"bottom\"><p align=\"center\">" + times +
                  "? Река</font></p></td></tr><tr>"
                  "<td width=\"207\"><p align=\"left\">" + times + "Самара</font></p></td>"
                  "<td width=\"200\"><p align=\"left\"><img src=\"PIC.gif\" align=\"baseline\" /></p></td></tr><tr>"
                  "<td width=\"207\"><p align=\"left\">" + times + "Внутри:</font></p>"
                  "<table border=\"2\" cellpadding=\"7\" cellspacing=\"0\"><tr><td width=\"100\"><p align=\"left\">" +
                  times + "a</font></p></td><td width=\"100\"><p align=\"left\">" + times + "b</font></p></td></tr>"
                  "</table></td><td width=\"200\"><p align=\"left\"><font face=\"Courier New\" size=\"3\">x</font>"
                  "<sub><font face=\"Courier New\" size=\"3\">2</font></sub><font face=\"Courier New\" size=\"3\">+y"
                  "</font><sup><font face=\"Courier New\" size=\"3\">2</font></sup></p></td>"
                  "<td width=\"200\"><p align=\"left\"><img src=\"PIC.jpg\" align=\"baseline\" /></p></td></tr>"
                  "</table>"});
}

// A font name or text built to break out of its attribute stays inside it all the way into the test.
TEST(QuestionImport, HostileNamesAndTextStayInsideTheirMarkup)
{
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Evil\" onload=\"x&<y>\\'01;}}\\f0 ?a<b>&\"c\\u1?\\par}";
    const auto questions = TQuestionRecognizer().Recognize(TRtfReader::Read(rtf));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(ImportedHtml(questions[0].Content, kNamed), std::vector<std::string>{"<font size=\"3\">a&lt;b&gt;&amp;&quot;c</font>"});
}

class ImportIntoTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterQuestionKinds(); }

    // The returned function keeps a pointer to the fixture and reads its picture folder at each
    // call, so it must not outlive the test.
    TPictureSaver Saver()
    {
        return [this](const TRichPicture& picture) { return SavePicture(picture, pictures_.Path()); };
    }

    testing::ScopedTestSchemas schemas_;
    testing::TempFolder pictures_;
    TTestDoc doc_;
};

TEST_F(ImportIntoTest, CheckedQuestionsBecomeChoiceQuestionsThatSurviveASaveAndALoad)
{
    // The Word document gives questions 0 and 1, and the plain text adds 2, 3 and 4. Unchecking
    // index 3 leaves four of the five to import, which shows that a gap in the middle doesn't
    // disturb the order of the rest.
    auto questions = TQuestionRecognizer().Recognize(LoadImportSource(FixturePath("import/questions-word.rtf")));
    auto more = Recognize("?Без ответов\n?Пропущенный\n+ a\n?Один верный\n+ да\n= нет");
    for (auto& question : more)
        questions.push_back(std::move(question));
    for (auto& question : questions)
        question.Checked = true;
    questions[3].Checked = false;
    // A question that is already there shows that the import appends. It stays at index 0, so
    // imported question i is found at i + 1 below.
    doc_.AddQuestion(kTextKind, -1);

    EXPECT_EQ(ImportQuestions(doc_, questions, Saver()), 4);
    ASSERT_EQ(doc_.Questions.Count(), 5);
    // The kind follows from the number of right answers: two give the check kind, while one, or no
    // answers at all, gives the single kind. Right answers are rated 1 and wrong ones 0, in the
    // order of the source.
    const std::pair<int, std::vector<int>> expected[] = {
        {kSingleKind, {1, 0, 0}}, {kCheckKind, {1, 1, 0}}, {kSingleKind, {}}, {kSingleKind, {1, 0}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TQuestion& question = doc_.Questions.Items(i + 1);
        EXPECT_EQ(question.KindCode(), expected[i].first);
        EXPECT_TRUE(question.Shuffle);
        std::vector<int> ratings;
        for (int a = 0; a < question.Answers.Count(); ++a)
            ratings.push_back(question.Answers.Items(a).Rating);
        EXPECT_EQ(ratings, expected[i].second);
    }
    // Plain text carries no font of its own, and still arrives with a font name and size.
    EXPECT_EQ(doc_.Questions.Items(4).Answers.Items(1).Text, "<font face=\"Times New Roman\" size=\"3\">нет</font>");

    // The PNG and the DIB become GIF files, the JPEG keeps its bytes.
    int gifs = 0, jpegs = 0;
    // The iterator gives the files in no particular order, so each one is recognized by its
    // extension and not by its position.
    for (const auto& entry : std::filesystem::directory_iterator(pictures_.Path())) {
        const std::string bytes = ReadFileBytes(entry.path());
        if (entry.path().extension() == ".gif") {
            EXPECT_TRUE(bytes.starts_with("GIF8")) << entry.path();
            // One GIF belongs to the first imported question and the other to the table of the
            // second. Joining both contents lets the same check serve either file: its name has to
            // appear in one of them as an image source.
            const std::string content = doc_.Questions.Items(1).Content.GetText() +
                                        doc_.Questions.Items(2).Content.GetText();
            EXPECT_NE(content.find("<img src=\"" + entry.path().filename().string() + "\""), std::string::npos);
            ++gifs;
        } else if (entry.path().extension() == ".jpg") {
            EXPECT_EQ(bytes, ReadFileBytes(FixturePath("import/picture.jpg")));
            ++jpegs;
        }
    }
    EXPECT_EQ(gifs, 2);
    EXPECT_EQ(jpegs, 1);

    TTestParserObj parser;
    const auto file = schemas_.ProgramFile("content.xml");
    parser.SaveToFile(doc_, file, "UTF-8");
    // Loaded into a new document, so that the comparison of the two dumps can't be met by data
    // left over in the first one.
    TTestDoc reloaded;
    parser.LoadFromFile(file, reloaded);
    // The test file keeps question HTML as XML, which writes an empty element without the space.
    EXPECT_EQ(testing::DumpTestDoc(reloaded), ReplaceAll(testing::DumpTestDoc(doc_), "\" />", "\"/>"));
}

TEST_F(ImportIntoTest, UncheckedQuestionsAndAStoppedImportLeaveTheTestAsItWas)
{
    auto questions = Recognize("?a\n+b\n?c\n+d");
    EXPECT_EQ(ImportQuestions(doc_, questions, Saver()), 0);
    for (auto& question : questions)
        question.Checked = true;
    // The call with done at 0 goes on and the one with 1 stops, so the import is broken off after
    // its first question. The document must then be empty again: a stop undoes what was added
    // before it.
    EXPECT_THROW(ImportQuestions(doc_, questions, Saver(), [](int done, int) { return done < 1; }), EImportCancelled);
    EXPECT_EQ(doc_.Questions.Count(), 0);
}

}  // namespace
}  // namespace zelmora
