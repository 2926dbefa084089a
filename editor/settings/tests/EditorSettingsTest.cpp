/*
 * Tests TEditorSettings against real files in temporary folders: first-start values, saving and
 * loading, values out of range, the font text format, the sending of text sizes, raw section
 * access and the choice of per-user folders. The loading tests prepare quillary.ini, load it and
 * compare Values. Fake views record the sizes they receive, so a test can count the calls.
 */
#include "editor/settings/EditorSettings.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace zelmora::editor {
namespace {

using testing::TempFolder;

class EditorSettingsTest : public ::testing::Test {
protected:
    // Writes quillary.ini unless the text is empty, which stands for a start without a file. The
    // object is new on each call, so a key that keeps the value in force ends at its first-start
    // value.
    TEditorSettings Load(std::string_view settingsText) const
    {
        if (!settingsText.empty())
            folder_.Write("quillary.ini", settingsText);
        TEditorSettings settings(folder_.Path(), folder_.Path() / "layout");
        settings.LoadSettings();
        return settings;
    }

    TempFolder folder_;
};

TEST_F(EditorSettingsTest, AFirstStartWithoutFilesGivesTheFirstStartValues)
{
    const TEditorSettings settings = Load("");
    const TSettingsValues& v = settings.Values;
    EXPECT_EQ(v.RunMode, 0);
    EXPECT_EQ(v.RunLevel, 0);
    EXPECT_EQ(v.TestAuthor, "");
    EXPECT_EQ(v.QuestionShowMode, 0);
    EXPECT_EQ(v.AnswerOutMode, 1);
    EXPECT_EQ(v.QuestionOutMode, 1);
    EXPECT_EQ(settings.GetDefaultEncoding(), "UTF-8");
    EXPECT_EQ(v.TextSize, 2);
    EXPECT_TRUE(v.PrintTitle && v.PrintVariant && v.PrintTeacher && v.PrintUser && v.PrintMark && v.PrintSign);
    EXPECT_EQ(FontToString(v.DefaultFont), "Arial;12;0;0;0");
    EXPECT_EQ(FontToString(v.TitleFont), "Arial;16;-1;0;0");
    EXPECT_EQ(FontToString(v.HeadlineFont), "courier;12;0;0;0");
    EXPECT_EQ(FontToString(v.QuestHeadFont), "courier;12;-1;0;0");
    EXPECT_EQ(v.Page, (TPageLayout{210, 297, 10, 10, 10, 10, true, false}));
    EXPECT_EQ(v.MainHint, 1);
    EXPECT_EQ(v.SectEditHint, 2);
    EXPECT_EQ(v.QuestSelectHint, 2);
    EXPECT_EQ(v.SectSelectHint, 2);
    EXPECT_TRUE(v.MarkPassed && v.MarkWarning);
    // Loading alone must not create the settings file.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "quillary.ini"));
}

// Saves through one object and loads through another, so the values can only come from the file.
// The print flags alternate between false and true, so a mix-up of two neighbouring keys would
// show.
TEST_F(EditorSettingsTest, EveryValueSurvivesASaveAndANewLoadWithTheKeysInTheirOrder)
{
    // The test does not make these folders, so they have to be created on the way to the saved
    // file.
    TEditorSettings settings(folder_.Path() / "new" / "config", folder_.Path() / "new" / "data");
    TSettingsValues& v = settings.Values;
    v = {2, 3, "Иванов И. И.", 1, 0, 0, 3, 4, false, true, false, true, false, true,
         {"Times", 11, true, false, true}, {"Verdana", 20, false, true, false},
         {"Courier New", 9, true, true, true}, {"Arial", 7, false, false, false},
         {297, 210, 15, 20, 25, 30, false, true}, 2, 0, 2, 0, false, true};
    settings.SaveSettings();

    TEditorSettings again(folder_.Path() / "new" / "config", folder_.Path() / "new" / "data");
    again.LoadSettings();
    EXPECT_EQ(again.Values, v);
    EXPECT_EQ(again.GetDefaultEncoding(), "Windows-1251");

    // Reads the file apart from TEditorSettings, so that key order and raw text are checked too.
    const IniFile file(folder_.Path() / "new" / "config" / "quillary.ini");
    EXPECT_EQ(file.Sections(), (std::vector<std::string>{"RUN", "EDIT", "RTF", "HINT", "CHECK"}));
    EXPECT_EQ(file.Keys("EDIT"), (std::vector<std::string>{"TESTAUTHOR", "QSTSHOWMODE", "ANWOUTMODE", "QSTOUTMODE",
                                                           "TEXTSIZE", "DEFAULTENCODING"}));
    EXPECT_EQ(file.Keys("RTF"),
              (std::vector<std::string>{"PRINTTITLE", "PRINTVARIANT", "PRINTTEACHER", "PRINTUSER", "PRINTMARK",
                                        "PRINTSIGN", "FONTDEF", "FONTTITLE", "FONTHEADLINE", "FONTQUESTHEAD",
                                        "PAGEWIDTH", "PAGEHEIGHT", "MARGINRIGHT", "MARGINLEFT", "MARGINTOP",
                                        "MARGINBOTTOM", "PAGEPORTRAINT", "PAGETWO"}));
    EXPECT_EQ(file.Keys("HINT"), (std::vector<std::string>{"MAIN", "SEDIT", "QSELECT", "SSELECT"}));
    EXPECT_EQ(file.ReadString("RTF", "FONTDEF", ""), "Times;11;-1;0;-1");
    EXPECT_EQ(file.ReadString("RTF", "PRINTTITLE", ""), "0");
}

// Values read from the file stay inside what the dialog's lists can show.
TEST_F(EditorSettingsTest, ValuesOutsideTheirRangeAreBroughtIntoIt)
{
    // std::function takes both a pointer to an int member and the lambda that turns a bool member
    // into an int, so one table covers them.
    struct Case {
        const char* file;
        std::function<int(const TSettingsValues&)> field;
        int expected;
    };
    // Several rules meet here. List indexes move to the nearest end, so RUNMODE 5 becomes 2 and -3
    // becomes 0. A text size outside 0 to 4 is ignored, which leaves 2. An item hint of 1 or 7
    // becomes 0, as only 2 means on. Encoding names match by exact case, so windows-1251 falls
    // back to index 0.
    const Case cases[] = {
        {"[EDIT]\nTEXTSIZE=0\n", &TSettingsValues::TextSize, 0},
        {"[EDIT]\nTEXTSIZE=4\n", &TSettingsValues::TextSize, 4},
        {"[EDIT]\nTEXTSIZE=7\n", &TSettingsValues::TextSize, 2},
        {"[EDIT]\nTEXTSIZE=-1\n", &TSettingsValues::TextSize, 2},
        {"[RUN]\nRUNMODE=5\n", &TSettingsValues::RunMode, 2},
        {"[RUN]\nRUNMODE=-3\n", &TSettingsValues::RunMode, 0},
        {"[RUN]\nRUNLEVEL=9\n", &TSettingsValues::RunLevel, 3},
        {"[RUN]\nRUNLEVEL=abc\n", &TSettingsValues::RunLevel, 0},
        {"[EDIT]\nQSTSHOWMODE=4\n", &TSettingsValues::QuestionShowMode, 1},
        {"[EDIT]\nANWOUTMODE=-1\n", &TSettingsValues::AnswerOutMode, 0},
        {"[EDIT]\nQSTOUTMODE=2\n", &TSettingsValues::QuestionOutMode, 1},
        {"[HINT]\nMAIN=3\n", &TSettingsValues::MainHint, 2},
        {"[HINT]\nMAIN=-2\n", &TSettingsValues::MainHint, 0},
        {"[HINT]\nSEDIT=1\n", &TSettingsValues::SectEditHint, 0},
        {"[HINT]\nQSELECT=2\n", &TSettingsValues::QuestSelectHint, 2},
        {"[HINT]\nSSELECT=7\n", &TSettingsValues::SectSelectHint, 0},
        {"[EDIT]\nDEFAULTENCODING=Windows-1251\n", &TSettingsValues::EncodingIndex, 3},
        {"[EDIT]\nDEFAULTENCODING=windows-1251\n", &TSettingsValues::EncodingIndex, 0},
        {"[EDIT]\nDEFAULTENCODING=KOI8-R\n", &TSettingsValues::EncodingIndex, 0},
        {"[CHECK]\nMARKPASSED=5\n", [](const TSettingsValues& v) { return int(v.MarkPassed); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.field(Load(c.file).Values), c.expected);
    }
}

// Starts from 3 rather than the first-start value 2, which tells keeping the size in force apart
// from resetting it.
TEST_F(EditorSettingsTest, ATextSizeOutsideItsRangeKeepsTheSizeInForce)
{
    TEditorSettings settings(folder_.Path(), folder_.Path());
    settings.Values.TextSize = 3;
    folder_.Write("quillary.ini", "[EDIT]\nTEXTSIZE=7\n");
    settings.LoadSettings();
    EXPECT_EQ(settings.Values.TextSize, 3);
}

// Text and written may differ: flags read as True, 1 or -1 are all written as -1.
TEST(FontValueTest, ReadsFiveFieldsWithFlagsAsNumbersOrWords)
{
    const struct {
        const char* text;
        TFontSpec font;
        const char* written;
    } cases[] = {
        {"Times;11;True;0;-1", {"Times", 11, true, false, true}, "Times;11;-1;0;-1"},
        {"Arial;12;-1;FALSE;1", {"Arial", 12, true, false, true}, "Arial;12;-1;0;-1"},
        {"Courier New;9;0;tRuE;0", {"Courier New", 9, false, true, false}, "Courier New;9;0;-1;0"},
        {"Arial;16;-1;0;0", {"Arial", 16, true, false, false}, "Arial;16;-1;0;0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FontFromString(c.text), c.font);
        EXPECT_EQ(FontToString(c.font), c.written);
    }
}

// Covers too few and too many fields, a size that is missing or not a number, and an unreadable
// flag. The message has to quote the rejected text unchanged.
TEST(FontValueTest, RejectsAValueThatIsNotFiveReadableFields)
{
    for (const char* text : {"Arial;12", "", "Arial;x;0;0;0", "Arial;;0;0;0", "Arial;12;0;0;maybe", "Arial;12;0;0;0;0"}) {
        SCOPED_TRACE(text);
        try {
            FontFromString(text);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), std::string(text) + " is not valid font value.");
        }
    }
}

// A bad font must not stop the load: FONTDEF has two fields and FONTHEADLINE three, so both keep
// their defaults, while FONTTITLE between them and the keys and sections after them are still
// read.
TEST_F(EditorSettingsTest, AMalformedFontReadsAsItsKeysDefaultAndTheLaterKeysStillRead)
{
    const TEditorSettings settings = Load(
        "[RTF]\nFONTDEF=Arial;12\nFONTTITLE=Times;11;True;0;-1\nFONTHEADLINE=x;y;z\nPAGEWIDTH=148\n"
        "[HINT]\nMAIN=2\n[CHECK]\nMARKWARNING=0\n");
    const TSettingsValues first;
    EXPECT_EQ(settings.Values.DefaultFont, first.DefaultFont);
    EXPECT_EQ(settings.Values.TitleFont, (TFontSpec{"Times", 11, true, false, true}));
    EXPECT_EQ(settings.Values.HeadlineFont, first.HeadlineFont);
    EXPECT_EQ(settings.Values.Page.PageWidth, 148);
    EXPECT_EQ(settings.Values.MainHint, 2);
    EXPECT_FALSE(settings.Values.MarkWarning);
}

class FakeView : public ITextSizeView {
public:
    void SetTextSize(int textSize) override { received.push_back(textSize); }
    std::vector<int> received;
};

// Records the size before throwing, so the test can count the attempts as well.
class FailingView : public FakeView {
public:
    void SetTextSize(int textSize) override
    {
        FakeView::SetTextSize(textSize);
        throw Error("cannot zoom view");
    }
};

// The first round sends size 2 to each view; the second finds it already applied. The error from
// broken must not leave ApplyTextSize, and its failed size still counts as sent, so it is not
// tried again.
TEST_F(EditorSettingsTest, EveryViewGetsEachTextSizeOnce)
{
    TEditorSettings settings(folder_.Path(), folder_.Path());
    FakeView preview;
    FakeView editor;
    FailingView broken;
    for (int round = 0; round < 2; ++round)
        for (ITextSizeView* view : std::initializer_list<ITextSizeView*>{&preview, &editor, &broken})
            settings.ApplyTextSize(*view);
    settings.Values.TextSize = 2;  // the size in force: nothing to send
    settings.ApplyTextSize(preview);
    // Interleaving the views shows that the last size is remembered for each view separately.
    settings.Values.TextSize = 4;
    settings.ApplyTextSize(editor);
    settings.ApplyTextSize(preview);
    settings.ApplyTextSize(editor);
    EXPECT_EQ(preview.received, (std::vector<int>{2, 4}));
    EXPECT_EQ(editor.received, (std::vector<int>{2, 4}));
    EXPECT_EQ(broken.received, (std::vector<int>{2}));

    // Forgetting the view makes the next call send 4 again although the size has not changed.
    settings.ForgetView(preview);
    settings.ApplyTextSize(preview);
    EXPECT_EQ(preview.received, (std::vector<int>{2, 4, 4}));
}

// Each factor has to be strictly above the one before, so sizes 0 and 1 shrink and 3 and 4
// enlarge.
TEST(TextSizeZoomTest, LargerSizesZoomFurtherWithTheMiddleSizeUnzoomed)
{
    EXPECT_DOUBLE_EQ(TextSizeZoomFactor(2), 1.0);
    for (int size = 1; size < kTextSizeCount; ++size)
        EXPECT_LT(TextSizeZoomFactor(size - 1), TextSizeZoomFactor(size)) << size;
}

TEST_F(EditorSettingsTest, ASectionIsReadAndWrittenAsLinesOfEitherFile)
{
    TEditorSettings settings(folder_.Path() / "config", folder_.Path() / "data");
    settings.WriteIniSection("SymbolDlg", {"Font=Symbol", "Recent=945 946", "Size=12"}, false);
    // This write changes only Size: Font and Recent stay, and the line without an equals sign is
    // skipped.
    settings.WriteIniSection("SymbolDlg", {"Size=14", "broken line"}, false);
    EXPECT_EQ(settings.ReadIniSection("SymbolDlg", false),
              (std::vector<std::string>{"Font=Symbol", "Recent=945 946", "Size=14"}));
    EXPECT_TRUE(settings.ReadIniSection("SymbolDlg", true).empty());
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "data" / "displ.ini"));

    settings.WriteIniSection("EDIT", {"TESTAUTHOR=Петров"}, true);
    settings.LoadSettings();
    EXPECT_EQ(settings.Values.TestAuthor, "Петров");
}

TEST(IniFoldersTest, PerUserFoldersAreMadeOrBothFilesStayInTheProgramFolder)
{
    testing::ScopedProgramFolder program;
    TempFolder home;
    // A regular file stands where a parent folder would be, so no folder can be made below it and
    // the fallback is forced.
    home.Write("plain-file", "not a folder");
    const std::filesystem::path user = home.Path() / "user";
    // When only one of the two folders cannot be made, both paths still fall back to the program
    // folder, so the files are not split.
    const struct {
        std::filesystem::path config;
        std::filesystem::path data;
        std::filesystem::path iniFolder;
        std::filesystem::path displFolder;
    } cases[] = {
        {user / "config", user / "data", user / "config/Olmirex/Zelmora/1.1/Quillary",
         user / "data/Olmirex/Zelmora/1.1/Quillary"},
        {home.Path() / "plain-file/config", user / "data", program.Path(), program.Path()},
        {user / "config", home.Path() / "plain-file/data", program.Path(), program.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config.string() + " " + c.data.string());
        // The variables have to be set before the settings object exists, because its constructor
        // picks the folders.
        const testing::ScopedVariable config("XDG_CONFIG_HOME", c.config.string());
        const testing::ScopedVariable data("XDG_DATA_HOME", c.data.string());
        const TEditorSettings settings;
        EXPECT_EQ(settings.IniFolder(), c.iniFolder);
        EXPECT_EQ(settings.DisplFolder(), c.displFolder);
        EXPECT_TRUE(std::filesystem::is_directory(settings.IniFolder()));
    }
}

}  // namespace
}  // namespace zelmora::editor
