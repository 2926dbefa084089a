/*
 * Tests the paper copy from the XML model up to the saved RTF file, without outside programs. The
 * fixture loads the demo test anew for each case; some tests look at the tree of BuildPrintModel,
 * others at the plain text that PrintedText gets from the viewer, and the last ones run
 * MakePaperCopy with callbacks that stand in for the user. Smaller tests cover the style sheet
 * parameters and the session that restores the sections. Expected counts, such as three sections
 * and eight questions, are those of the demo test.
 */
#include "editor/papercopy/PaperCopy.h"

#include "editor/papercopy/tests/PaperCopyTestSupport.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;
using testing::DemoFolder;
using testing::SourcePrograms;

// Called without a name where a test counts or orders the children whatever they are called.
std::vector<xmlNode*> Elements(const xmlNode* parent, const char* name = nullptr)
{
    return xml::ChildElements(parent, name);
}

// Each test gets its own fixture, so a test may change questions or run levels in doc_ without
// touching the next one. home_ is declared before doc_ and so exists before the demo is loaded and
// until the document is gone.
class PaperCopyTest : public ::testing::Test {
protected:
    void SetUp() override { testing::LoadDemo(doc_); }

    // Leaves the level automatic and the answers in the test, the defaults of the request; tests
    // that need something else change the result.
    TPaperCopyRequest Request(int variants) const
    {
        TPaperCopyRequest request;
        request.Title = doc_.Name;
        request.Teacher = doc_.Author;
        request.Variants = variants;
        return request;
    }

    // Takes the path of MakePaperCopy without choosing or saving a file. The viewer keeps its own
    // default font and page, so this text says nothing about those settings. Each call runs the
    // test again and moves doc_ on to that run.
    std::string PrintedText(const TPaperCopyRequest& request, const TSettingsValues& settings = {})
    {
        print::XpdViewer viewer;
        viewer.LoadDocument(PrintDocument(doc_, request, settings, SourcePrograms() / kPrintStyleFile));
        viewer.RenderDocument();
        return viewer.PlainText();
    }

    testing::ScopedSourceHome home_;
    TTestDoc doc_;
};

TEST_F(PaperCopyTest, EveryVariantIsARunOfItsOwnInListMode)
{
    // The session turns ShowRight on, which the check for right values at the end of this test
    // relies on.
    const TPaperCopySession session(doc_);
    const xml::DocPtr model = BuildPrintModel(doc_, Request(2));
    const xmlNode* root = xmlDocGetRootElement(model.get());

    EXPECT_EQ(xml::Name(root), "test-out");
    EXPECT_EQ(xml::Attribute(root, "mode"), "print");
    EXPECT_EQ(xml::Text(xml::FirstChildElement(root, "title")), doc_.Name);
    EXPECT_EQ(xml::Text(xml::FirstChildElement(root, "teacher")), doc_.Author);
    const auto variants = Elements(root, "variant");
    // Stops the test when the count is wrong, since the loop below is about exactly these two
    // variants.
    ASSERT_EQ(variants.size(), 2u);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // Variants are numbered from 1 while the index starts at 0.
        EXPECT_EQ(xml::Attribute(variants[i], "number"), std::to_string(i + 1));
        const auto bodies = Elements(variants[i]);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(xml::Name(bodies[0]), "test-body");
        // The page's own root stays behind: the body holds what it held.
        const auto parts = Elements(bodies[0]);
        // The first part is read by index, so the list must not be empty.
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(xml::Name(parts[0]), "summary");
        const auto sections = Elements(bodies[0], "section-out");
        EXPECT_EQ(sections.size(), 3u);
        // Every open question of the test is on the paper, numbered from 1, with its right values.
        int questions = 0;
        // The counter runs on from one section to the next and is raised inside the comparison, so
        // a gap or a restart in a later section fails at the first wrong number.
        for (const xmlNode* section : sections)
            for (const xmlNode* question : Elements(section, "question-out"))
                EXPECT_EQ(xml::Attribute(question, "number"), std::to_string(++questions));
        EXPECT_EQ(questions, 8);
        EXPECT_NE(xml::Serialize(model.get()).find("right=\"треугольник\""), std::string::npos);
    }
}

// Walks through the four level choices, with title and teacher each given and left out. The last
// run stays in the document, so its pager can be asked for the level afterwards.
TEST_F(PaperCopyTest, TitleAndTeacherOnlyWhenGivenAndTheLevelOfTheChoice)
{
    struct Case {
        const char* title;
        const char* teacher;
        int levelChoice;
        // The level the pager reports. Choices 1, 2 and 3 give 2, 1 and 0, the run levels
        // themselves; choice 0 runs at -1 and is reported as 0.
        int sectionLevel;
        // A question of the level section that only this level draws.
        const char* levelQuestion;
    };
    // An automatic run starts every section at its maximal level.
    for (const Case& c : {Case{"", "", 0, 0, "diagonals"}, Case{"Контрольная", "", 3, 0, "diagonals"},
                          Case{"", "Петров", 1, 2, "centimeters"}, Case{"К", "П", 2, 1, "expression"}}) {
        // Variants keeps its default of 1, so the state read below is that of the only run.
        TPaperCopyRequest request;
        request.Title = c.title;
        request.Teacher = c.teacher;
        request.LevelChoice = c.levelChoice;
        const xml::DocPtr model = BuildPrintModel(doc_, request);
        const xmlNode* root = xmlDocGetRootElement(model.get());
        // An empty title must leave the element out altogether, not add an empty one.
        EXPECT_EQ(xml::FirstChildElement(root, "title") != nullptr, *c.title != '\0') << c.title;
        EXPECT_EQ(xml::FirstChildElement(root, "teacher") != nullptr, *c.teacher != '\0') << c.teacher;
        // The pager is dereferenced on the next line, so a missing one has to end the test here.
        ASSERT_TRUE(doc_.Pager);
        EXPECT_EQ(doc_.Pager->CurrentLevel(), c.sectionLevel) << c.levelChoice;
        const std::string text = xml::Serialize(model.get());
        // The level number alone would not show that the draw followed it, so a question that
        // belongs to that level has to be in the model.
        EXPECT_NE(text.find("id=\"" + std::string(c.levelQuestion) + "\""), std::string::npos) << c.levelChoice;
    }
}

// Tells a parameter that was never sent, which gives nullopt, from one sent with an empty value. A
// plain font must send no style at all, and only this difference shows it.
std::optional<std::string> Param(const xml::XslParams& params, const std::string& name)
{
    const auto found = std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
    return found == params.end() ? std::nullopt : std::optional(found->second);
}

TEST(PaperCopyParamsTest, FontsFlagsAndAnswerEntry)
{
    struct Case {
        // Names the case in the failure message.
        const char* name;
        std::function<void(TSettingsValues&)> change;
        TAnswerEntry entry;
        // Only the listed parameters are compared. A nullopt demands that the parameter is absent.
        std::vector<std::pair<std::string, std::optional<std::string>>> expected;
    };
    const std::vector<Case> cases = {
        {"defaults", [](TSettingsValues&) {}, TAnswerEntry::InTest,
         {{"title_font_name", "Arial"}, {"title_font_size", "16"}, {"title_font_style", "b "},
          {"hl_font_style", std::nullopt}, {"qh_font_name", "courier"}, {"print_user", "1"}, {"print_mark", "1"},
          {"print_sign", "1"}, {"answ_enter_mode", "1"}}},
        {"separately overrides the examinee's lines", [](TSettingsValues&) {}, TAnswerEntry::Separately,
         {{"print_user", "0"}, {"print_mark", "0"}, {"print_sign", "0"}, {"print_title", "1"},
          {"print_variant", "1"}, {"print_teacher", "1"}, {"answ_enter_mode", "2"}}},
        {"bold italic title, underlined headline",
         [](TSettingsValues& s) {
             // The order is face, size, bold, italic, underline, so this font must come out as "b
             // i " with its trailing space.
             s.TitleFont = {"Liberation Serif", 20, true, true, false};
             s.HeadlineFont.Underline = true;
             // Leaves the question heading font plain, so its style parameter has to disappear.
             s.QuestHeadFont.Bold = false;
         },
         TAnswerEntry::InTest,
         {{"title_font_name", "Liberation Serif"}, {"title_font_size", "20"}, {"title_font_style", "b i "},
          {"hl_font_style", "u"}, {"qh_font_style", std::nullopt}}},
        {"flags off",
         [](TSettingsValues& s) {
             // Answers are entered in the test here, so the zeros for the examinee's lines come
             // from the settings and not from the entry mode.
             s.PrintTitle = s.PrintVariant = s.PrintTeacher = s.PrintUser = s.PrintMark = s.PrintSign = false;
         },
         TAnswerEntry::InTest,
         {{"print_title", "0"}, {"print_variant", "0"}, {"print_teacher", "0"}, {"print_user", "0"},
          {"print_mark", "0"}, {"print_sign", "0"}}},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, so one change does not carry over to the next.
        TSettingsValues settings;
        c.change(settings);
        const xml::XslParams params = PrintParams(settings, c.entry);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(Param(params, name), value) << c.name << ": " << name;
    }
}

TEST(PaperCopySessionTest, ATestWithoutSectionsHasNoneAfterThePaperCopy)
{
    testing::ScopedSourceHome home;
    // Registered before either document is loaded.
    RegisterQuestionKinds();
    // Both starting points matter: a test without sections must lose the automatic one, and a test
    // with sections must keep its own.
    for (const bool withSections : {false, true}) {
        TTestDoc doc;
        if (withSections)
            testing::LoadDemo(doc);
        else
            TTestParserObj().LoadFromMemory(testing::TestWithoutSections(3), doc);
        // Taken before the session and its runs, so it is the state to get back to.
        const int sections = doc.Sections.Count();
        {
            // The inner block ends the session by its destructor, which is the path without a
            // dialog and its done.
            TPaperCopySession session(doc);
            EXPECT_TRUE(doc.ShowRight);
            TPaperCopyRequest request;
            request.Variants = 2;
            const xml::DocPtr model = BuildPrintModel(doc, request);
            // Shows that the runs did give the sectionless test a section; without that, the count
            // after the session would prove nothing.
            EXPECT_GT(doc.Sections.Count(), 0) << withSections;
        }
        // For the test without sections this is 0 again; for the demo it is the number it was
        // loaded with.
        EXPECT_EQ(doc.Sections.Count(), sections) << withSections;
        EXPECT_TRUE(doc.ShowRight) << "stays set until a preview clears it";
    }
}

TEST_F(PaperCopyTest, TheStyleSheetPrintsAnExamPaperPerVariant)
{
    const std::string text = PrintedText(Request(2));
    for (const std::string& phrase :
         {doc_.Name, "Преподаватель: " + doc_.Author, std::string("Вариант 1"), std::string("Вариант 2"),
          std::string("Фамилия, имя:"), std::string("Оценка:"), std::string("Подпись преподавателя:"),
          std::string("Вопрос 1."), std::string("Вопрос 8."), std::string("Какое из чисел делится на 3"),
          std::string("Выберите из:"), std::string("килограмм"), std::string("Обыкновенная дробь")})
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase << "\n" << text;
    // Both phrases were found above, so comparing their positions compares the order of the
    // variants on paper.
    EXPECT_LT(text.find("Вариант 1"), text.find("Вариант 2"));
    // With answers entered in the test no answer sheet may be printed.
    EXPECT_EQ(text.find("Бланк ответов"), std::string::npos);
}

// Each question's heading stands on a line of its own, and the words of a matching pair on one line.
TEST_F(PaperCopyTest, HeadingsAndPairsAreNotRunTogetherOrBroken)
{
    // A question's text as the editor may keep it: without a paragraph of its own.
    TQuestionContent& bare = doc_.Questions.Items(0).Content;
    // Replaces the first question's content with bare text. The bold part inside it also checks
    // that inline markup does not break the line.
    bare.Clear();
    bare.AddText("Решите: <b>2 + 2</b> = ?");
    const std::string text = PrintedText(Request(1));
    std::size_t at = 0;
    int headings = 0;
    // Looks for each heading and then for the full stop that ends it. After "Вопрос 1." there must
    // be a line end or the end of the text.
    while ((at = text.find("Вопрос ", at)) != std::string::npos) {
        const std::size_t dot = text.find('.', at);
        ASSERT_NE(dot, std::string::npos);
        EXPECT_TRUE(dot + 1 == text.size() || text[dot + 1] == '\n') << text.substr(at, 60);
        ++headings;
        // Moves past this heading; without it the search would find the same one for ever.
        at = dot;
    }
    // A lower bound, because the same word followed by a space may also occur in the text of a
    // question.
    EXPECT_GE(headings, 8);
    EXPECT_NE(text.find("Решите: 2 + 2 = ?"), std::string::npos) << text;
}

// A place to fill and the word it belongs to are held together by a no-break space where they have
// the width of the page; side by side, where a cell may be narrower than both, the word may go under
// its blank, so that it is never cut in the middle.
TEST_F(PaperCopyTest, APlaceToFillStaysWithItsWordWhereTheLineAllows)
{
    // Found by its text instead of its position, so the demo's questions may be reordered. The
    // pointer stays good because no question is added or removed afterwards.
    TQuestion* matching = nullptr;
    for (int i = 0; i < doc_.Questions.Count(); ++i)
        if (doc_.Questions.Items(i).Content.GetText().find("единицу измерения") != std::string::npos)
            matching = &doc_.Questions.Items(i);
    ASSERT_NE(matching, nullptr);
    struct Case {
        const char* name;
        // The value given to AnswerLayout: 2 stacks the pairs and 0 puts them side by side.
        int layout;
        const char* held;
        const char* free;
    };
    // The two cases expect opposite strings, a no-break space when stacked and a plain one side by
    // side. Checking that the other string is absent catches a sheet that mixes both.
    const Case cases[] = {
        {"one under another", 2, "____________\u00A0Масса", "____________ Масса"},
        {"side by side", 0, "____________ Масса", "____________\u00A0Масса"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        matching->AnswerLayout = c.layout;
        // Run again for each layout, because the change to the question only shows on a page made
        // after it.
        const std::string text = PrintedText(Request(1));
        EXPECT_NE(text.find(c.held), std::string::npos) << text;
        EXPECT_EQ(text.find(c.free), std::string::npos) << text;
    }
}

TEST_F(PaperCopyTest, AnswersEnteredSeparatelyGoOnASheetAfterEachVariant)
{
    TPaperCopyRequest request = Request(2);
    // Request leaves the answers in the test, so the separate sheet has to be asked for.
    request.Entry = TAnswerEntry::Separately;
    TSettingsValues settings;
    // With the title off, the test's name must not appear anywhere in the text, which the last
    // check looks for.
    settings.PrintTitle = false;
    const std::string text = PrintedText(request, settings);
    const auto sheet1 = text.find("Бланк ответов. Вариант 1");
    const auto variant2 = text.find("Вариант 2");
    const auto sheet2 = text.find("Бланк ответов. Вариант 2");
    ASSERT_NE(sheet1, std::string::npos) << text;
    ASSERT_NE(sheet2, std::string::npos) << text;
    EXPECT_LT(sheet1, variant2);
    // The sheet's own heading also contains "Вариант 2". If the variant had no heading, the search
    // would land inside the sheet's and come out greater than sheet2, so this comparison would
    // fail as it should.
    EXPECT_LT(variant2, sheet2);
    // The examinee's lines are on the sheet only, and the title is off.
    EXPECT_EQ(text.substr(0, sheet1).find("Фамилия"), std::string::npos);
    // Searches from the first sheet on, while the check before it covers the text ahead of that
    // sheet.
    EXPECT_NE(text.find("Фамилия", sheet1), std::string::npos);
    EXPECT_EQ(text.find(doc_.Name), std::string::npos);
}

TEST_F(PaperCopyTest, WritesTheRtfWhereTheUserChoseAndOpensIt)
{
    const zelmora::testing::TempFolder folder;
    struct Case {
        const char* name;
        bool choose;
        bool open;
    };
    // The cancelled case sets an Open callback on purpose, to show that it is not called when no
    // file was chosen.
    for (const Case& c : {Case{"cancelled", false, true}, Case{"kept", true, false}, Case{"opened", true, true}}) {
        // Each case has a file of its own, so a file left by one cannot pass for the result of
        // another.
        const fs::path file = folder.Path() / (std::string(c.name) + ".rtf");
        // Collects the calls, so that both a missing call and a second one show up in the
        // comparison.
        std::vector<fs::path> opened;
        TPaperCopyTarget target;
        target.StyleFile = SourcePrograms() / kPrintStyleFile;
        target.PictureFolder = DemoFolder();
        target.ChooseFile = [&]() -> std::optional<fs::path> { return c.choose ? std::optional(file) : std::nullopt; };
        if (c.open)
            target.Open = [&](const fs::path& f) { opened.push_back(f); };

        const auto written = MakePaperCopy(doc_, Request(1), {}, target);
        EXPECT_EQ(written.has_value(), c.choose) << c.name;
        EXPECT_EQ(fs::exists(file), c.choose) << c.name;
        // Open must be called once with the chosen path, and only when a file was chosen and a
        // callback given.
        EXPECT_EQ(opened, (c.choose && c.open ? std::vector<fs::path>{file} : std::vector<fs::path>{})) << c.name;
        if (c.choose) {
            const std::string rtf = ReadFileBytes(file);
            EXPECT_TRUE(rtf.starts_with("{\\rtf1")) << c.name;
            // The page of the default settings in twips, 1440 to the inch: 11907 is about 210 mm
            // and 16840 about 297 mm, so width and height are those of an upright page.
            EXPECT_NE(rtf.find("\\paperw11907\\paperh16840"), std::string::npos) << c.name;
            EXPECT_NE(rtf.find("\\pngblip"), std::string::npos) << "the triangle picture";
        }
    }
}

// Every picture type the editor offers reaches the paper: a bitmap as well as a PNG.
TEST_F(PaperCopyTest, PicturesOfEveryOfferedTypeArePrinted)
{
    const zelmora::testing::TempFolder folder;
    for (const char* picture : {"bars.png", "photo.jpg", "flag.gif", "bars.bmp"}) {
        // The picture is copied next to where the test looks for it, since the question names it
        // by file name alone and PictureFolder is this folder.
        fs::copy_file(zelmora::testing::FixturePath(std::string("print/pictures/") + picture), folder.Path() / picture);
        // A document of its own for each picture; the fixture's doc_ only lends its name and
        // author to the request.
        TTestDoc doc;
        TTestParserObj().LoadFromMemory(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\"><test><questions>"
            "<single id=\"q1\"><p>Какого цвета первая полоса? <img src=\"" + std::string(picture) + "\"/></p>"
            "<answer rating=\"1\">красного</answer></single></questions></test>",
            doc);
        const TPaperCopySession session(doc);
        TPaperCopyTarget target;
        target.StyleFile = SourcePrograms() / kPrintStyleFile;
        target.PictureFolder = folder.Path();
        // The same file is written for each picture and read back before the next one replaces it.
        target.ChooseFile = [&]() -> std::optional<fs::path> { return folder.Path() / "paper.rtf"; };
        ASSERT_TRUE(MakePaperCopy(doc, Request(1), {}, target)) << picture;
        const std::string rtf = ReadFileBytes(folder.Path() / "paper.rtf");
        // Either keyword will do: RTF has none for GIF, so such a picture has to be stored as
        // another type.
        EXPECT_TRUE(rtf.find("\\pngblip") != std::string::npos || rtf.find("\\jpegblip") != std::string::npos)
            << picture;
    }
}

TEST_F(PaperCopyTest, AStyleSheetThatFailsWritesNothingAndAsksForNoFile)
{
    const zelmora::testing::TempFolder folder;
    // Well-formed XML whose XPath expression is only an opening bracket, so the file can be read
    // and the failure comes from the style sheet itself.
    const fs::path broken = folder.Write("broken.xsl", "<xsl:stylesheet version=\"1.0\" "
                                                       "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                                       "<xsl:template match=\"/\"><xsl:value-of select=\"(\"/>"
                                                       "</xsl:template></xsl:stylesheet>");
    for (const fs::path& style : {folder.Path() / "missing.xsl", broken}) {
        // Set by the callback, so the test can tell whether the user would have seen a save
        // dialog.
        bool asked = false;
        TPaperCopyTarget target;
        target.StyleFile = style;
        target.ChooseFile = [&]() -> std::optional<fs::path> {
            asked = true;
            return folder.Path() / "paper.rtf";
        };
        try {
            MakePaperCopy(doc_, Request(1), {}, target);
            // Reached only when nothing was thrown; the exception is the expected outcome.
            ADD_FAILURE() << style;
        } catch (const Error& error) {
            // Compares the whole message, so both kinds of failure must give the same text with
            // the path of the sheet in it.
            EXPECT_EQ(std::string(error.what()), "Бумажная версия не сделана: не удалось применить таблицу стилей «" +
                                                     style.string() +
                                                     "». Установите программу заново, чтобы вернуть её файлы.\n"
                                                     "Cannot alpy style sheet");
        }
        // The sheet is applied before the file is asked for, so a failing sheet must end the call
        // without a question and without a file.
        EXPECT_FALSE(asked) << style;
        EXPECT_FALSE(fs::exists(folder.Path() / "paper.rtf")) << style;
    }
}

}  // namespace
}  // namespace zelmora::editor
