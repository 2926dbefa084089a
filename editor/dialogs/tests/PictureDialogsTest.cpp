/*
 * Checks the logic behind the picture and font dialogs without opening a window. A fake picture or
 * a fixed font list goes in, setters play the author's part, and the result is compared as a
 * whole, so that an attribute too many fails just as a missing one does. The format tests keep one
 * order: SetImage, then the changes, then Apply, which writes back into the picture it was given
 * earlier. Positions in the alignment list use 0 for no alignment, while the font and size lists
 * use -1 for nothing chosen.
 */
#include "editor/dialogs/ImageFormat.h"
#include "editor/dialogs/InsertImg.h"
#include "editor/dialogs/SelectFont.h"
#include "editor/dialogs/tests/FakePicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace zelmora::editor {
namespace {

using testing::TFakePicture;
using Attributes = std::map<std::string, std::string>;

TEST(ImageOptionsTest, ReadsAlignmentAndPixelSizes)
{
    struct Case {
        const char* name;
        TFakePicture picture;
        TImgOptions expected;
        int alignIndex;
    };
    // Sizes come out as pixels: "40px" gives 40 and " 7 " gives 7, while a percentage, a word, a
    // negative number or one too large for an int gives 0. The alignment text is kept as it was
    // written, but its index is found without regard to case, so "ABSMIDDLE" is 4. A word outside
    // the list stays in ALIGN and still has index 0.
    const Case cases[] = {
        {"upper-case alignment", {{"src", "a.gif"}, {"align", "ABSMIDDLE"}, {"width", "40"}, {"height", "30"}},
         {"a.gif", "ABSMIDDLE", 40, 30}, 4},
        {"sizes with px", {{"src", "b.jpg"}, {"align", "Top"}, {"width", "40px"}, {"height", " 7 "}},
         {"b.jpg", "Top", 40, 7}, 9},
        {"alignment outside the list", {{"src", "c.gif"}, {"align", "center"}}, {"c.gif", "center", 0, 0}, 0},
        {"no sizes of its own", {{"src", "d.gif"}}, {"d.gif", "", 0, 0}, 0},
        {"sizes not in pixels", {{"width", "50%"}, {"height", "auto"}}, {"", "", 0, 0}, 0},
        {"hostile sizes", {{"width", "-5"}, {"height", "99999999999"}}, {"", "", 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale values go in first, so a field left untouched when its attribute is absent would
        // show up as "old" or 1.
        TImgOptions options{"old", "old", 1, 1};
        ReadImageOptions(c.picture, options);
        EXPECT_EQ(options, c.expected);
        EXPECT_EQ(ImageAlignIndex(options.ALIGN), c.alignIndex);
    }
}

// What OK of the picture format dialog leaves in the picture. A size the dialog shows as 0 (the
// picture has none in pixels) must never reach the picture as 0, which would make it vanish.
TEST(ImageFormatTest, OkWritesTheChosenFormatAndNeverAZeroSize)
{
    struct Case {
        const char* name;
        TFakePicture picture;
        // The author's edits, made between SetImage and Apply.
        std::function<void(TImageFormat&)> author;
        Attributes expected;
    };
    const auto unchanged = [](TImageFormat&) {};
    // The alignment is written back from its list index: "ABSMIDDLE" is 4 and returns as
    // "absmiddle", while "center" has index 0 and so loses its attribute. A width of "50%" stays
    // when nothing is typed, but a width of 40 that the author sets to 0 is removed.
    const Case cases[] = {
        {"unchanged 40 x 30", {{"src", "a.gif"}, {"align", "ABSMIDDLE"}, {"width", "40"}, {"height", "30"}},
         unchanged, {{"SRC", "a.gif"}, {"ALIGN", "absmiddle"}, {"WIDTH", "40"}, {"HEIGHT", "30"}}},
        {"picture of unknown size", {{"src", "a.gif"}}, unchanged, {{"SRC", "a.gif"}}},
        {"only a width typed", {{"src", "a.gif"}},
         [](TImageFormat& f) { f.SetWidth(120); }, {{"SRC", "a.gif"}, {"WIDTH", "120"}}},
        {"width cleared to 0", {{"src", "a.gif"}, {"width", "40"}, {"height", "30"}},
         [](TImageFormat& f) { f.SetWidth(0); }, {{"SRC", "a.gif"}, {"HEIGHT", "30"}}},
        {"percentage kept", {{"src", "a.gif"}, {"width", "50%"}}, unchanged, {{"SRC", "a.gif"}, {"WIDTH", "50%"}}},
        {"alignment outside the list", {{"src", "a.gif"}, {"align", "center"}}, unchanged, {{"SRC", "a.gif"}}},
        {"alignment chosen, size past the limit", {{"src", "a.gif"}},
         [](TImageFormat& f) {
             f.SetAlignIndex(2);
             // Too large a size is cut to the limit, not refused: 100000 reaches the picture as
             // 32767.
             f.SetHeight(100000);
         },
         {{"SRC", "a.gif"}, {"ALIGN", "right"}, {"HEIGHT", "32767"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Apply writes into the picture, so the const case is copied. The copy is declared before
        // the format object, which holds on to it until Apply, and so outlives it.
        TFakePicture picture = c.picture;
        TImageFormat format;
        format.SetImage(picture);
        c.author(format);
        format.Apply();
        EXPECT_EQ(picture.Attributes(), c.expected);
    }
}

TEST(ImageFormatTest, ShowsThePictureItWasGiven)
{
    TFakePicture picture{{"align", "ABSMIDDLE"}, {"width", "40"}, {"height", "30"}};
    TImageFormat format;
    format.SetImage(picture);
    EXPECT_EQ(format.AlignIndex(), 4);
    EXPECT_EQ(format.Width(), 40);
    EXPECT_EQ(format.Height(), 30);

    TFakePicture bare;
    // A second SetImage must wipe what the first picture showed: 4, 40 and 30 all fall back to 0.
    format.SetImage(bare);
    EXPECT_EQ(format.AlignIndex(), 0);
    EXPECT_EQ(format.Width(), 0);
    EXPECT_EQ(format.Height(), 0);
}

TEST(InsertImgTest, EachListEntryGivesItsAlignWord)
{
    // The same positions that ImageAlignIndex returns, turned back into words: 4 is "absmiddle"
    // and 9 is "top". Entry 0 gives an empty word, meaning no alignment.
    const std::map<int, std::string> expected = {{0, ""},          {1, "left"},      {2, "right"},  {3, "texttop"},
                                                 {4, "absmiddle"}, {5, "baseline"},  {6, "absbottom"},
                                                 {7, "bottom"},    {8, "middle"},    {9, "top"}};
    TInsertImg choice;
    for (const auto& [index, word] : expected) {
        choice.SetAlignIndex(index);
        EXPECT_EQ(choice.GetAlign(), word) << index;
    }
    // Spaces, Cyrillic letters and the upper-case extension must come back unchanged.
    choice.SetFileName("/home/учитель/Рисунки/кот 1.JPG");
    EXPECT_EQ(choice.GetFileName(), "/home/учитель/Рисунки/кот 1.JPG");
}

// Fixed lists keep the indexes below independent of the fonts installed on the machine.
TSelectFont FontChoice()
{
    return TSelectFont({"Arial", "DejaVu Sans", "Times New Roman"}, {"1", "2", "3", "4", "5", "6", "7"});
}

// Opened on text of mixed fonts, sizes and colours, the caller sets none of them: confirming must
// hand back nothing to apply, not the first font, size 1 and white.
TEST(SelectFontTest, UnsetValuesAreNotHandedBack)
{
    TSelectFont font = FontChoice();
    // False is a value like any other: it is handed back, unlike a value that was never set.
    font.SetBold(false);
    EXPECT_EQ(font.FontIndex(), -1);
    EXPECT_EQ(font.SizeIndex(), -1);
    EXPECT_FALSE(font.Color());
    TFontChoice expected;
    expected.Bold = false;
    EXPECT_EQ(font.Result(), expected);

    // Index 4 is the fifth size, the text "5". The earlier Bold stays in the result.
    font.ChooseSize(4);
    expected.Size = "5";
    EXPECT_EQ(font.Result(), expected);
}

TEST(SelectFontTest, CallerValuesAreShownAndHandedBack)
{
    struct Case {
        const char* name;
        std::string fontName;
        std::string size;
        int fontIndex;
        int sizeIndex;
    };
    const Case cases[] = {
        {"exact names", "Times New Roman", "3", 2, 2},
        {"name in other case", "dejavu SANS", "7", 1, 6},
        {"font not on this screen", "Wingdings", "1", -1, 0},
        {"size outside the list", "Arial", "12", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSelectFont font = FontChoice();
        font.SetFontName(c.fontName);
        font.SetSize(c.size);
        font.SetColor(0x336699);
        font.SetItalic(true);
        EXPECT_EQ(font.FontIndex(), c.fontIndex);
        EXPECT_EQ(font.SizeIndex(), c.sizeIndex);
        const TFontChoice result = font.Result();
        // The name handed back is the list's spelling, not the caller's: "dejavu SANS" returns as
        // "DejaVu Sans". An index of -1 means that no name is handed back at all.
        EXPECT_EQ(result.Name, c.fontIndex < 0 ? std::nullopt : std::optional(font.FontNames()[c.fontIndex]));
        EXPECT_EQ(result.Size, c.sizeIndex < 0 ? std::nullopt : std::optional(font.Sizes()[c.sizeIndex]));
        EXPECT_EQ(result.Color, 0x336699u);
        EXPECT_EQ(result.Italic, true);
        EXPECT_FALSE(result.Bold);
    }
}

}  // namespace
}  // namespace zelmora::editor
