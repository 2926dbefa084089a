/*
 * Exercises the two profile editors without windows, on real files in the profile folders of a
 * console fixture. The tests write files directly through the model or as raw text, drive an edit
 * through LoadProfile, its setters and Save, and then read the folder back. They cover the names
 * proposed for new and copied profiles, the exact contents saved, refused names and foreign files,
 * and the tie between results and protocol. The same edit objects load one profile after another,
 * so state left over from an earlier load would show as a failure.
 */
#include "console/core/tests/ConsoleFixture.h"
#include "console/profiledlgs/MarkProfileEdit.h"
#include "console/profiledlgs/ViewProfileEdit.h"
#include "model/MarkProfileFile.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ProfileEditsTest : public testing::ConsoleFixture {
protected:
    // Puts raw text in a file, for contents the model's own save functions would not produce. The
    // texts used here have no line breaks, so they can later be compared byte for byte.
    void Write(const fs::path& file, std::string_view text) const
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    fs::path Mark(const std::string& name) const { return module_.Paths().MarkProfilesFolder / name; }
    fs::path View(const std::string& name) const { return module_.Paths().ViewProfilesFolder / name; }
    // Stores the rows in the order given, so a test can tell whether an editor sorts them or drops
    // repeats.
    void WriteMark(const std::string& name, const std::string& defaultMark, std::vector<TMarkElement> rows)
    {
        TMarkProfile profile;
        profile.DefaultMark = defaultMark;
        for (auto& row : rows)
            profile.Elements.Add(row.Threshold, row.Mark);
        fs::create_directories(Mark(name).parent_path());
        SaveMarkProfile(profile, Mark(name));
    }
    Names Files(const fs::path& folder) const
    {
        Names names;
        // With an error code, a folder that does not exist gives an empty list instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TMarkProfileEdit mark_{module_};
    TViewProfileEdit view_{module_};
};

TEST_F(ProfileEditsTest, ANewProfileACopyAndAChangeGetTheirNamesAndContents)
{
    // The thresholds are out of order and 50 comes twice, to show that loading neither sorts nor
    // merges rows.
    WriteMark("Пятибалльная.XML", "2", {{90, "5"}, {50, "3"}, {70, "4"}, {50, "3+"}});
    // five3 and five4 are both taken, so a copy of five3 must become five5. The numbering goes on
    // from the number at the end of the name; it does not go back to the free five1.
    WriteMark("five3.xml", "неуд", {});
    WriteMark("five4.XML", "неуд", {});
    // Takes the first proposed name, so a new profile has to be markProfile2.
    WriteMark("markProfile1.XML", "x", {});
    TViewProfile stored;
    stored.RunMode = TViewRunMode::StepWithMessages;
    stored.ShowResults = false;
    stored.ShowReport = false;
    // This option is on in a new profile, so finding it off later proves that the stored groups
    // were read.
    stored.EndSettings.Elements[4].Selected = false;
    stored.SaveToFile(View("Экзамен.XML"));
    // The lower-case extension still has to count as taking viewProfile1.
    stored.SaveToFile(View("viewProfile1.xml"));

    // An empty file with the copy flag set must act as a plain new profile, which the second case
    // checks.
    const struct {
        bool view;
        std::string file;
        bool copy;
        std::string name;
        std::string fileName;  // empty: a new file is written on OK
    } cases[] = {
        {false, "", false, "markProfile2", ""},
        {false, "", true, "markProfile2", ""},
        {false, "Пятибалльная.XML", true, "Пятибалльная1", ""},
        {false, "five3.xml", true, "five5", ""},
        {false, "Пятибалльная.XML", false, "Пятибалльная", "Пятибалльная.XML"},
        {false, "five3.xml", false, "five3", "five3.xml"},
        {true, "", false, "viewProfile2", ""},
        {true, "viewProfile1.xml", true, "viewProfile2", ""},
        {true, "Экзамен.XML", true, "Экзамен1", ""},
        {true, "Экзамен.XML", false, "Экзамен", "Экзамен.XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (c.copy ? " copied" : ""));
        if (c.view) {
            view_.LoadProfile(c.file, c.copy);
            EXPECT_EQ(view_.Name(), c.name);
            EXPECT_EQ(view_.FileName(), c.fileName);
            EXPECT_EQ(view_.NameEnabled(), c.fileName.empty());
            const bool stored = !c.file.empty();
            // StepWithMessages has index 2; a new profile starts at index 0.
            EXPECT_EQ(view_.RunMode(), stored ? 2 : 0);
            EXPECT_EQ(view_.ShowResults(), !stored);
            EXPECT_EQ(view_.Options(1)[4].Selected, !stored);
            EXPECT_EQ(view_.Options(2).size(), 11u);
        } else {
            mark_.LoadProfile(c.file, c.copy);
            EXPECT_EQ(mark_.Name(), c.name);
            EXPECT_EQ(mark_.FileName(), c.fileName);
            EXPECT_EQ(mark_.NameEnabled(), c.fileName.empty());
        }
    }
    mark_.LoadProfile("Пятибалльная.XML", true);
    EXPECT_EQ(mark_.DefaultMark(), "2");
    EXPECT_EQ(mark_.Rows(), (std::vector<TMarkElement>{{90, "5"}, {50, "3"}, {70, "4"}, {50, "3+"}}))
        << "rows in stored order, repeats kept";
    // The profile loaded just before had four rows and the mark "2"; both must be gone.
    mark_.LoadProfile("", false);
    EXPECT_EQ(mark_.DefaultMark(), "");
    EXPECT_TRUE(mark_.Rows().empty()) << "a new profile does not keep the last one's rows";
}

TEST_F(ProfileEditsTest, SavedFilesHoldExactlyWhatWasSetAndAChangeKeepsItsFile)
{
    WriteMark("Старая.XML", "1", {{40, "2"}});
    // The bytes are kept to show below that saving a copy leaves the source file alone.
    const std::string original = ReadFileBytes(Mark("Старая.XML"));

    mark_.LoadProfile("Старая.XML", true);
    mark_.SetName("Зачёт");
    mark_.SetDefaultMark("не зачтено");
    // The copy starts with {40, "2"}. Two rows of 60 are added, row 0 becomes {45, "почти"}, and
    // deleting row 1 removes the first 60, which leaves {45, "почти"} and {60, "повтор"}.
    mark_.AddRow(60, "зачтено");
    mark_.AddRow(60, "повтор");
    mark_.SetRow(0, 45, "почти");
    mark_.DeleteRow(1);
    EXPECT_EQ(mark_.Save(), "Зачёт.XML");
    // After a first save the edit holds the new file's name, so it counts as a stored profile from
    // then on.
    EXPECT_EQ(mark_.FileName(), "Зачёт.XML");
    auto saved = LoadMarkProfile(Mark("Зачёт.XML"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->DefaultMark, "не зачтено");
    EXPECT_EQ((std::vector<TMarkElement>(saved->Elements.begin(), saved->Elements.end())),
              (std::vector<TMarkElement>{{45, "почти"}, {60, "повтор"}}));
    EXPECT_EQ(ReadFileBytes(Mark("Старая.XML")), original) << "a copy leaves its source";

    mark_.LoadProfile("Старая.XML", false);
    mark_.SetName("Другое имя");  // the window never offers this; the stored name wins
    mark_.SetDefaultMark("0");
    EXPECT_EQ(mark_.Save(), "Старая.XML");
    EXPECT_EQ(LoadMarkProfile(Mark("Старая.XML"))->DefaultMark, "0");
    // Two files prove that the name set on the stored profile made no third one.
    EXPECT_EQ(Files(module_.Paths().MarkProfilesFolder), (Names{"Зачёт.XML", "Старая.XML"}));

    view_.LoadProfile("", false);
    view_.SetRunMode(1);
    view_.SetAllowQuestionSkip(true);
    view_.SetShowReport(false);
    view_.SetOption(0, 0, true);
    // Index 10 is the last of the protocol group's eleven options, so this also reaches the end of
    // the list.
    view_.SetOption(2, 10, false);
    EXPECT_EQ(view_.Save(), "viewProfile1.XML");
    TViewProfile read;
    read.LoadFromFile(View("viewProfile1.XML"));
    // Built from the same defaults plus the changes set above; any other difference in the
    // parameters fails the comparison.
    TViewProfile expected;
    expected.RunMode = TViewRunMode::List;
    expected.AllowQuestionSkip = true;
    expected.ShowReport = false;
    expected.RunSettings.Elements[0].Selected = true;
    expected.ReportSettings.Elements[10].Selected = false;
    EXPECT_EQ(read.GetXslParams(), expected.GetXslParams());
    EXPECT_EQ(read.ShowResults, true);
    EXPECT_EQ(read.ShowReport, false);
    EXPECT_EQ(read.RunMode, TViewRunMode::List);

    view_.SetAllowQuestionSkip(false);
    EXPECT_EQ(view_.Save(), "viewProfile1.XML") << "once saved, OK again rewrites the same file";
    read.LoadFromFile(View("viewProfile1.XML"));
    EXPECT_FALSE(read.AllowQuestionSkip);
    EXPECT_EQ(Files(module_.Paths().ViewProfilesFolder), (Names{"viewProfile1.XML"}));
}

TEST_F(ProfileEditsTest, ARefusedNameOrMarkWritesNothingAndSaysWhy)
{
    WriteMark("Занято.XML", "1", {});
    // Both folders hold the same name, so the "занято" case is refused by either editor. It
    // differs from the file in case, which shows that names are compared without case, Cyrillic
    // included.
    TViewProfile().SaveToFile(View("Занято.XML"));
    const std::string forbidden = TProfileFolders::kForbiddenCharacters;
    const struct {
        std::string name;
        std::string defaultMark;
        std::string refusal;
    } cases[] = {
        {"", "2", "Имя профиля не задано"},
        {"a?b", "2", forbidden},
        {"a/b", "2", forbidden},
        {"..", "2", "Имя профиля не должно начинаться с точки"},
        {".скрытый", "2", "Имя профиля не должно начинаться с точки"},
        {"a\tb", "2", "Имя профиля не должно содержать управляющих символов"},
        {"занято", "2", TProfileFolders::kProfileExists},
        {"Новый", "", "Минимальная оценка не задана"},
    };
    for (const auto& c : cases) {
        // PrintToString quotes the name and escapes the tab, so the empty and the
        // control-character cases stay readable in a failure.
        SCOPED_TRACE(::testing::PrintToString(c.name));
        // Each case starts from a new profile, so the name and mark of the case before cannot leak
        // in.
        mark_.LoadProfile("", false);
        mark_.SetName(c.name);
        mark_.SetDefaultMark(c.defaultMark);
        view_.LoadProfile("", false);
        view_.SetName(c.name);
        try {
            mark_.Save();
            // Reached only when Save returns, that is, when the refusal did not come.
            ADD_FAILURE() << "saved";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.refusal);
        }
        // A view profile has no default mark, so the last case would be saved by that editor and
        // is skipped.
        if (!c.defaultMark.empty()) {
            try {
                view_.Save();
                ADD_FAILURE() << "saved";
            } catch (const Error& error) {
                EXPECT_EQ(error.what(), c.refusal);
            }
        }
        // A refused save must leave the file name empty, or the next Save would try to update a
        // file that was not made.
        EXPECT_EQ(mark_.FileName(), "");
        EXPECT_EQ(view_.FileName(), "");
    }
    EXPECT_EQ(Files(module_.Paths().MarkProfilesFolder), (Names{"Занято.XML"}));
    EXPECT_EQ(Files(module_.Paths().ViewProfilesFolder), (Names{"Занято.XML"}));

    // The refusals leave the edit usable: digits, spaces and quotation marks of this kind are
    // allowed, and the corrected name is saved without another load.
    view_.SetName("Профиль для 10 «А» класса");
    EXPECT_EQ(view_.Save(), "Профиль для 10 «А» класса.XML");
}

TEST_F(ProfileEditsTest, AFileThatHoldsNoProfileOfItsKindIsNotOpenedAndStaysAsItIs)
{
    // Each kind gets a file with the other kind's root, one with no profile content and one cut
    // short. A cut-short mark profile is reported with the XML reader's own message; the other
    // cases get the editor's.
    const struct {
        bool view;
        std::string file;
        std::string text;
        std::string refusal;  // empty: the editor's own message
    } cases[] = {
        {true, "Чужой.XML", "<mark-profile><for-minimum>2</for-minimum></mark-profile>", ""},
        {true, "Пустой.XML", "<?xml version=\"1.0\"?><settings/>", ""},
        {true, "Битый.XML", "<view-profile><base-params>", ""},
        {false, "Чужой.XML", "<view-profile><base-params/></view-profile>", ""},
        {false, "Пустой.XML", "<mark-profile/>", ""},
        {false, "Битый.XML", "<mark-profile>", "Cannot load Xml File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (c.view ? " view" : " mark"));
        const fs::path file = c.view ? View(c.file) : Mark(c.file);
        Write(file, c.text);
        const std::string expected = c.refusal.empty() ? NotAProfileMessage(c.file, c.view) : c.refusal;
        // Copying reads the same file as changing does, so it has to be refused in the same way.
        for (const bool copy : {false, true}) {
            try {
                if (c.view)
                    view_.LoadProfile(c.file, copy);
                else
                    mark_.LoadProfile(c.file, copy);
                ADD_FAILURE() << "opened";
            } catch (const Error& error) {
                EXPECT_EQ(error.what(), expected);
            }
        }
        // Neither attempt may have rewritten the file with defaults.
        EXPECT_EQ(ReadFileBytes(file), c.text);
    }
    EXPECT_NE(NotAProfileMessage("Чужой.XML", true).find("Чужой.XML"), std::string::npos);
    EXPECT_NE(NotAProfileMessage("a.XML", true), NotAProfileMessage("a.XML", false));
}

TEST_F(ProfileEditsTest, TheProtocolIsShownOnlyWithTheResults)
{
    // The model saves the pair as it is; the rule belongs to the editor, which applies it at the
    // end of LoadProfile.
    TViewProfile stored;
    stored.ShowResults = false;
    stored.ShowReport = true;  // only a hand-made file holds this pair
    stored.SaveToFile(View("Ручной.XML"));
    view_.LoadProfile("Ручной.XML", false);
    EXPECT_FALSE(view_.ShowReport());
    EXPECT_FALSE(view_.ShowReportEnabled());

    view_.SetShowReport(true);
    EXPECT_FALSE(view_.ShowReport()) << "a disabled box cannot be turned on";
    view_.SetShowResults(true);
    EXPECT_TRUE(view_.ShowReportEnabled());
    view_.SetShowReport(true);
    EXPECT_TRUE(view_.ShowReport());
    view_.SetShowResults(false);
    EXPECT_FALSE(view_.ShowReport());
    // Turning the results off cleared the flag itself and did not merely hide it, so there is
    // nothing to restore.
    view_.SetShowResults(true);
    EXPECT_FALSE(view_.ShowReport()) << "turning the results back on does not bring the protocol back";
    view_.Save();
    TViewProfile read;
    read.LoadFromFile(View("Ручной.XML"));
    EXPECT_TRUE(read.ShowResults);
    EXPECT_FALSE(read.ShowReport);
}

}  // namespace
}  // namespace zelmora::console
