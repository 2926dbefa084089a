/*
 * Checks how test files are read into a TTestDoc and with what messages they are refused. Most
 * tests pass a short document through Load(), which uses the fixture's parser and document, then
 * look at doc_ or at the exception. Three layers can refuse a file: the XML library with
 * xml::XmlError, the schema validation, and the reader itself, which resolves ids and interprets
 * values. The last test calls ReadSection() and ReadMessage() directly, as for clipboard items,
 * where the rules for ids are looser.
 */
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/ValidityIssue.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zelmora {
namespace {

using testing::TestFileText;

class TestReader : public ::testing::Test {
protected:
    // Comes before any load, because the questions in a file are read into registered kinds.
    void SetUp() override { RegisterQuestionKinds(); }

    // Returns the name of the encoding and lets exceptions through, so that a test can catch them.
    // It does not clear doc_ itself.
    std::string Load(std::string_view text)
    {
        return parser_.LoadFromMemory(text, doc_);
    }

    // Must stay ahead of parser_: members are built in this order, so the parser starts with
    // ZELMORA_HOME already pointing at the temporary folder.
    testing::ScopedTestSchemas schemas_;
    TTestParserObj parser_;
    TTestDoc doc_;
};

// The result is a complete file with the current document type, so the schema applies to the
// questions given here.
std::string Questions(std::string_view questions) { return TestFileText("<test><questions>" + std::string(questions) + "</questions></test>"); }

TEST_F(TestReader, BadFilesFailWithTheUsersMessage)
{
    // Gives the reference cases two questions to look up, by id as q and r or by position as 1 and
    // 2.
    const std::string twoQuestions = "<single id=\"q\"></single><check id=\"r\"></check>";
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    };
    // The English messages come from validation, the Russian ones from the reader, after the
    // schema has accepted the file. A reference list is resolved word by word: in "q nope" the
    // first word is found and the message names only the second, then quotes the whole element.
    // Positions count from 1, so with two questions "3" is past the end. Declarations inside the
    // document type are refused as such, whether or not the text uses them.
    const Case cases[] = {
        {"no document type", "<test></test>", "Document does not contain or reference a DTD."},
        {"root other than the document type", "<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\"><quiz></quiz>",
         "Document name does not match DTD name."},
        {"root the schema does not know", "<!DOCTYPE quiz SYSTEM \"XTF_v1p1.dtd\"><quiz></quiz>",
         "Element 'quiz' not defined in the DTD."},
        {"declarations of its own", "<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\" [<!ENTITY e \"x\">]><test></test>",
         "Bad DTD structure."},
        {"external entity", "<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\" [<!ENTITY x SYSTEM \"/etc/passwd\">]>"
                            "<test><name>&x;</name></test>",
         "Bad DTD structure."},
        {"undeclared element", Questions("<single><span>x</span></single>"),
         "Element 'single' contains a child element that is not defined in the DTD."},
        {"element out of place", TestFileText("<test><section></section></test>"),
         "Element 'section' not allowed as a child element of 'test'."},
        {"text between questions", Questions("<single></single>loose"),
         "Element '#text' not allowed as a child element of 'questions'."},
        {"content in an empty element", TestFileText("<test><selector><section><allout>1</allout></section></selector></test>"),
         "Element 'allout' is declared as empty but is not empty."},
        {"value outside its list", Questions("<single random=\"yes\"></single>"),
         "Attribute 'random' is not an enumerated value."},
        {"unknown attribute", Questions("<single kind=\"0\"></single>"), "Attribute 'kind' was not expected."},
        {"id beginning with a digit", Questions("<single id=\"1q\"></single>"),
         "Значение параметра id не должно начинаться с цифры"},
        {"duplicate question ids", Questions("<single id=\"q\"></single><box id=\"q\"></box>"),
         "Идентификаторы вопросов должны быть уникальны"},
        {"duplicate section ids",
         TestFileText("<test><selector><section id=\"s\"></section><section id=\"s\"></section></selector></test>"),
         "Идентификаторы секций должны быть уникальны"},
        {"pool naming a missing question",
         TestFileText("<test><questions>" + twoQuestions +
                      "</questions><selector><section><allout idref=\"q nope\"></allout></section></selector></test>"),
         "Вопрос с id=nope не найден\r\n<allout idref=\"q nope\"></allout>"},
        {"pool position past the end",
         TestFileText("<test><questions>" + twoQuestions +
                      "</questions><selector><section><goodout idref=\"3\"></goodout></section></selector></test>"),
         "Вопрос с id=3 не найден\r\n<goodout idref=\"3\"></goodout>"},
        {"message for a missing section",
         TestFileText("<test><messages><sectmsg idref=\"s9\">Ok</sectmsg></messages></test>"),
         "Секция с id=s9 не найдена\r\n<sectmsg idref=\"s9\">Ok</sectmsg>"},
        {"message for a missing question",
         TestFileText("<test><questions>" + twoQuestions +
                      "</questions><messages><questmsg idref=\"r x\">Ok</questmsg></messages></test>"),
         "Вопрос с id=x не найден\r\n<questmsg idref=\"r x\">Ok</questmsg>"},
        {"rating that is not a number", Questions("<single><answer rating=\"много\">Да</answer></single>"),
         "Значение параметра должно быть числом: \r\n<answer rating=\"много\">Да</answer>"},
        {"count that is not a number",
         TestFileText("<test><questions>" + twoQuestions +
                      "</questions><selector><section><allout count=\"2x\" idref=\"q\"></allout></section></selector></test>"),
         "Значение параметра должно быть числом#13#10count=\"2x\""},
        {"answer inside an answer", Questions("<single><answer rating=\"1\"><p>a<answer></answer></p></answer></single>"),
         "Элемент answer не может содержать другие элементы answer: \r\n"
         "<answer rating=\"1\"><p>a<answer></answer></p></answer>"},
        {"answer inside a message",
         TestFileText("<test><messages><sectmsg>a<b><answer></answer></b></sectmsg></messages></test>"),
         "Элемент sectmsg не может содержать элементы answer: \r\n<sectmsg>a<b><answer></answer></b></sectmsg>"},
        {"result class that does not exist",
         TestFileText("<test><messages><questmsg idrating=\"good best\">a</questmsg></messages></test>"),
         "Недопустимое значение параметра\r\nidrating=\"good best\""},
        {"mask the text kind refuses", Questions("<text><answer rating=\"1\" right=\"a\\%\"></answer></text>"),
         "Ошибка в синтаксисе. Недопустимый символ \\%"},
        {"number the number kind refuses", Questions("<number><answer rating=\"1\" right=\"1..x\"></answer></number>"),
         "Ошибка в сиснтаксисе. Правильный ответ должен быть задан в виде:\r\nчисло1..число2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty document, whatever the case before it had read when it
        // failed. Leftover questions could otherwise satisfy a reference or clash with an id.
        doc_.Clear();
        try {
            Load(c.file);
            ADD_FAILURE() << "loaded";
        } catch (const xml::XmlError& e) {
            // All these files are meant to be well-formed. An error from the XML library therefore
            // means a mistake in the table and is reported apart from a wrong message.
            ADD_FAILURE() << "not well-formed: " << e.what();
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Text that is not XML never reaches validation, and the library's own message is passed on. A
// fragment is compared so that the rest of its wording does not matter.
TEST_F(TestReader, WhatTheParserRefusesKeepsTheLibrarysMessage)
{
    struct Case {
        const char* name;
        std::string file;
        const char* fragment;
    };
    // XML itself predefines just amp, lt, gt, quot and apos, so the HTML entity nbsp is an error
    // unless something declares it. The error for an empty text still names the document, as
    // content.xml.
    const Case cases[] = {
        {"not well-formed", TestFileText("<test><name></test>"), "mismatch"},
        {"entity nothing declares", Questions("<single>a&nbsp;b</single>"), "nbsp"},
        {"empty", "", "content.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Load(c.file);
            ADD_FAILURE() << "loaded";
        } catch (const xml::XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(TestReader, ReadsTheRichFixture)
{
    EXPECT_EQ(parser_.LoadFromFile(testing::FixturePath("testfile/rich-content.xml"), doc_), "UTF-8");

    // Names and authors are plain text: the escapes of the file are resolved, unlike in question
    // content, which stays HTML.
    EXPECT_EQ(doc_.Name, "Основы теории & практики <2-е изд.>");
    EXPECT_EQ(doc_.Author, "Иванов И. И., кафедра «Физики» — \"ОФ\"");
    EXPECT_EQ(doc_.Abstract, std::vector<std::string>{" Проверочный тест по основам. Время не ограничено. "});
    // ASSERT stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(doc_.Questions.Count(), 5);

    const TQuestion& single = doc_.Questions.Items(0);
    EXPECT_EQ(single.Id, "capital");
    EXPECT_TRUE(single.Shuffle);
    EXPECT_FALSE(single.FreeLayout);
    // Blanks around the markup belong to the content and are kept, as are the tags and their
    // attributes.
    EXPECT_EQ(single.Content.GetText(), " <p align=\"center\">Столица <b>России</b>?</p> ");
    EXPECT_EQ(single.Answers.Items(0).Text, "Москва");

    // Free layout: the answers keep their places between the runs, also inside table cells.
    const TQuestion& text = doc_.Questions.Items(2);
    // Runs and slots alternate: text, answer 0, text, answer 1, text. A slot holds the index of an
    // answer in Answers, and a run may end in the middle of an element, here inside an open p.
    ASSERT_EQ(text.Content.Count(), 5);
    EXPECT_EQ(std::get<TStrItm>(text.Content.Items(0)).Text, " <p>Слово на «ость»: ");
    EXPECT_EQ(std::get<TAnswLinkItm>(text.Content.Items(1)).AnswerIndex, 0);
    EXPECT_EQ(std::get<TStrItm>(text.Content.Items(2)).Text, "</p> <p>Любое слово: ");
    EXPECT_EQ(std::get<TAnswLinkItm>(text.Content.Items(3)).AnswerIndex, 1);
    EXPECT_EQ(std::get<TStrItm>(text.Content.Items(4)).Text, " и всё.</p> ");
    // The backslash belongs to the stored mask; reading does not interpret or remove it.
    EXPECT_EQ(text.Answers.Items(0).Right, "\\*ость");
    EXPECT_EQ(doc_.Questions.Items(3).Content.Count(), 5);
    // An attribute value is stored with its escapes resolved, so the ampersand and the quotes
    // appear as plain characters.
    EXPECT_EQ(doc_.Questions.Items(4).Answers.Items(2).Right, "R&B \"блюз\"");

    ASSERT_EQ(doc_.Sections.Count(), 2);
    const TSection& section = doc_.Sections.Items(0);
    EXPECT_EQ(section.Name, "Основы теории");
    // Pools hold indexes counted from 0, whatever form the reference has in the file.
    EXPECT_EQ(section.BasePool.Indexes, (TIntegerList{0, 1}));
    EXPECT_EQ(section.BasePool.RequestedCount, 1);
    EXPECT_EQ(section.GoodPool.Indexes, (TIntegerList{2}));
    EXPECT_FALSE(section.GoodPool.Shuffle);
    EXPECT_TRUE(section.MiddlePool.Shuffle);
    EXPECT_EQ(section.MiddlePool.Indexes, (TIntegerList{3, 4}));
    // Question 4 is also in the middle pool above, and question 0 is in the base pools of both
    // sections: a question may belong to several pools.
    EXPECT_EQ(section.BadPool.Indexes, (TIntegerList{4}));
    EXPECT_EQ(doc_.Sections.Items(1).BasePool.Indexes, (TIntegerList{0}));

    ASSERT_EQ(doc_.Messages.Count(), 4);
    EXPECT_EQ(doc_.Messages.Items(0).Results, (TIntegerList{0, 1}));
    EXPECT_EQ(doc_.Messages.Items(1).Targets, TIntegerList{});
    EXPECT_EQ(doc_.Messages.Items(2).TargetKind, TMessageTarget::Questions);
    EXPECT_EQ(doc_.Messages.Items(2).Targets, (TIntegerList{0, 2}));
    EXPECT_EQ(doc_.Messages.Items(2).Results, (TIntegerList{2}));
    EXPECT_EQ(doc_.Messages.Items(2).Text, "Повторите <b>тему</b><br/>ещё раз");
}

TEST_F(TestReader, AbsentAttributesHaveTheirOwnMeaning)
{
    // The question has no id, so the pool refers to it by position 1.
    Load(TestFileText("<test><questions><single></single></questions>"
                      "<selector><section><allout idref=\"1\"></allout></section></selector></test>"));
    // The same missing attribute reads differently by element: without random a question is not
    // shuffled, but a pool is. A pool without count requests 0.
    EXPECT_FALSE(doc_.Questions.Items(0).Shuffle);
    EXPECT_FALSE(doc_.Questions.Items(0).FreeLayout);
    EXPECT_TRUE(doc_.Sections.Items(0).BasePool.Shuffle);
    EXPECT_EQ(doc_.Sections.Items(0).BasePool.RequestedCount, 0);
}

TEST_F(TestReader, TablesAreBroughtToTheSchemasHtml)
{
    // Feeds in HTML that goes beyond what the reader keeps. The load must adapt it instead of
    // refusing the file.
    Load(Questions("<single format=\"free\"><table><caption>Заголовок</caption>"
                   "<tr align=\"justify\" valign=\"baseline\" char=\".\"><td valign=\"baseline\" align=\"char\" "
                   "charoff=\"2\">a</td><td align=\"left\" valign=\"bottom\">b</td></tr></table></single>"));
    // The caption goes with its text, and the row loses all three attributes. In the first cell
    // valign "baseline" becomes "top", while align "char" and charoff are dropped. The second
    // cell's values are kept as they are.
    EXPECT_EQ(doc_.Questions.Items(0).Content.GetText(),
              "<table><tr><td valign=\"top\">a</td><td align=\"left\" valign=\"bottom\">b</td></tr></table>");
}

TEST_F(TestReader, RebuiltHtmlReadsBackAsItWasWritten)
{
    // Empty elements keep an end tag (a "<b/>" would stay open in the browser), attribute values
    // stay escaped, and only br and img are written as empty tags.
    Load(Questions("<single format=\"free\">x<b></b><font face=\"A&amp;B &quot;q&quot; &lt;c\" color=\"red\"/>"
                   "<br/><img src=\"a.gif\"></img><answer rating=\"1\"><i/>y</answer></single>"
                   "<check>&lt;tag&gt; &amp; \"q\"</check>"));
    // The font element closed in its own tag comes back with an end tag, and img with an end tag
    // comes back closed in one. The answer after the image adds nothing here, as GetText() gives
    // the runs without the slots.
    EXPECT_EQ(doc_.Questions.Items(0).Content.GetText(),
              "x<b></b><font face=\"A&amp;B &quot;q&quot; &lt;c\" color=\"red\"></font><br/><img src=\"a.gif\"/>");
    // The text of an answer is rebuilt by the same rule as question content.
    EXPECT_EQ(doc_.Questions.Items(0).Answers.Items(0).Text, "<i></i>y");
    // A plain quote in the text comes back as &quot;, so the rebuilt HTML need not match the file
    // character for character.
    EXPECT_EQ(doc_.Questions.Items(1).Content.GetText(), "&lt;tag&gt; &amp; &quot;q&quot;");
}

TEST_F(TestReader, DocumentTypeChoosesOneOfOurSchemas)
{
    // Any other system identifier reads with the first format's schema, which takes the current
    // vocabulary; a schema that the file names itself is never read.
    const auto own = schemas_.ProgramFile("own.dtd");
    // The temporary stream is closed at the end of this statement, so the schema is complete on
    // disk before the load. It would allow the evil element used below.
    std::ofstream(own) << "<!ELEMENT test (evil)*><!ELEMENT evil EMPTY>";
    // An unfamiliar address must not stop the load. The answer inside a p shows that the current
    // vocabulary is accepted here too.
    Load("<!DOCTYPE test SYSTEM \"http://example.invalid/any.dtd\"><test><questions><single format=\"free\">"
         "<p>a<answer rating=\"1\"></answer></p></single></questions></test>");
    EXPECT_EQ(doc_.Questions.Count(), 1);
    try {
        Load("<!DOCTYPE test SYSTEM \"" + own.string() + "\"><test><evil/></test>");
        ADD_FAILURE() << "read with the file's own schema";
    } catch (const EInvalidDocument& e) {
        // The message shows which schema was applied: own.dtd declares evil, so only another
        // schema can call it undefined.
        EXPECT_STREQ(e.what(), "Element 'test' contains a child element that is not defined in the DTD.");
    }
}

TEST_F(TestReader, ClipboardItemsTakeNoIdsAndDropWhatDoesNotResolve)
{
    // Puts a at position 1 and b at position 2, that is, at indexes 0 and 1.
    Load(Questions("<single id=\"a\"></single><check id=\"b\"></check>"));
    // The returned object owns the tree, so it has to outlive the reading of its root element
    // below.
    auto item = xml::ParseMemory("<section id=\"s\"><name>S</name><allout idref=\"2 a 7\"></allout></section>", "clip");
    // The read calls below get an element but no document; this is where they learn whose
    // questions the references mean.
    parser_.SetDocument(&doc_);
    TSection& section = doc_.AddSection(-1);
    parser_.ReadSection(section, xmlDocGetRootElement(item.get()), false);
    EXPECT_EQ(section.Id, "");
    // Position 2 gives index 1 and the id a gives index 0, in the order written. Position 7 does
    // not exist and is dropped without an error, whereas a file with such a reference is refused.
    EXPECT_EQ(section.BasePool.Indexes, (TIntegerList{1, 0}));

    auto message = xml::ParseMemory("<questmsg idref=\"9 1\">M</questmsg>", "clip");
    TTestMessage& pasted = doc_.AddMessage(-1);
    pasted.TargetKind = TMessageTarget::Questions;
    parser_.ReadMessage(pasted, xmlDocGetRootElement(message.get()), false);
    // Position 9 is dropped in the same way, and position 1 becomes index 0.
    EXPECT_EQ(pasted.Targets, TIntegerList{0});
    EXPECT_EQ(pasted.Text, "M");
}

}  // namespace
}  // namespace zelmora
