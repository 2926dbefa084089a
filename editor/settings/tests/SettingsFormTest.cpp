/*
 * Tests the logic behind the options dialog without widgets: how hint choices become stored
 * numbers, when edited fonts reach the settings, and when a chosen page does. Fonts wait in the
 * form until Accept(), while a page goes into the settings as soon as its callback returns true.
 */
#include "editor/settings/SettingsForm.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora::editor {
namespace {

TEST(SettingsFormTest, TheMainListHintComesFromTheBoxAndTheChoice)
{
    // With the box off the result is 0 whatever the choice; with it on, first column only gives 1
    // and otherwise 2.
    const struct {
        bool on;
        bool firstColumnOnly;
        int mainHint;
    } cases[] = {{false, true, 0}, {false, false, 0}, {true, true, 1}, {true, false, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(TSettingsForm::MainHintOf(c.on, c.firstColumnOnly), c.mainHint) << c.on << c.firstColumnOnly;
        EXPECT_EQ(TSettingsForm::HintChoiceEnabled(c.on), c.on);
    }
    EXPECT_EQ(TSettingsForm::ItemHintOf(true), 2);
    EXPECT_EQ(TSettingsForm::ItemHintOf(false), 0);
}

TEST(SettingsFormTest, CategoryFontsChangeTheDialogsCopyUntilAccepted)
{
    testing::TempFolder folder;
    TEditorSettings settings(folder.Path(), folder.Path());
    TSettingsForm form(settings, nullptr);
    form.Load();
    form.SetCategory(2);
    form.SetFace("Liberation Mono");
    form.SetSize(14);
    form.SetStyle(true, true, false);
    // Leaving category 2 must keep its edits for Accept(), and category 1 must still show its own
    // default.
    form.SetCategory(1);
    EXPECT_EQ(form.CategoryFont(), (TFontSpec{"Arial", 16, true, false, false}));
    EXPECT_EQ(settings.Values.HeadlineFont, TSettingsValues{}.HeadlineFont);

    form.Accept();
    EXPECT_EQ(settings.Values.HeadlineFont, (TFontSpec{"Liberation Mono", 14, true, true, false}));
    // Reads the font back from disk, so the comparison covers writing and parsing.
    TEditorSettings reread(folder.Path(), folder.Path());
    reread.LoadSettings();
    EXPECT_EQ(reread.Values.HeadlineFont, settings.Values.HeadlineFont);
    EXPECT_EQ(TSettingsForm::SizeEntries().front(), "7");
    EXPECT_EQ(TSettingsForm::SizeEntries().back(), "30");
}

TEST(SettingsFormTest, APageChosenIsInForceAtOnceAndACancelledOneChangesNothing)
{
    testing::TempFolder folder;
    TEditorSettings settings(folder.Path(), folder.Path());
    const TPageLayout landscape{297, 210, 15, 15, 20, 20, false, true};
    bool answer = false;
    TPageLayout offered;
    TSettingsForm form(settings, [&](TPageLayout& page) {
        offered = page;
        // Changes the page even when the answer is false, so the first call proves that the form
        // discards a cancelled edit.
        page = landscape;
        return answer;
    });
    form.Load();
    EXPECT_FALSE(form.EditPageLayout());
    EXPECT_EQ(offered, TPageLayout{});
    EXPECT_EQ(settings.Values.Page, TPageLayout{});

    answer = true;
    EXPECT_TRUE(form.EditPageLayout());
    EXPECT_EQ(settings.Values.Page, landscape);
    EXPECT_EQ(form.Values().Page, landscape);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "quillary.ini"));
}

}  // namespace
}  // namespace zelmora::editor
