/*
 * Checks the page settings logic without a window: what the fields show for a loaded page, what
 * edits do to the stored page, and which pages are refused. The tables rest on one rule: the two
 * size fields keep their numbers when the page turns, while the stored width and height swap. Each
 * case loads its own TPageSettings, so the order of cases doesn't matter.
 */
#include "editor/options/PageSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelmora::editor {
namespace {

// Positions in the paper list, the same numbers the dialog's combo box uses.
constexpr int A3 = 0, A4 = 1, A5 = 2;
constexpr int Other = TPageSettings::PaperOther;

// Width and height are given as stored, already turned: A4 landscape is Layout(297, 210, false).
TPageLayout Layout(int width, int height, bool portrait, int left = 10, int right = 10, int top = 10, int bottom = 10)
{
    TPageLayout layout;
    layout.PageWidth = width;
    layout.PageHeight = height;
    layout.PagePortrait = portrait;
    layout.MarginLeft = left;
    layout.MarginRight = right;
    layout.MarginTop = top;
    layout.MarginBottom = bottom;
    return layout;
}

TEST(PageSettings, FieldsShowThePageAsOriented)
{
    struct Case {
        const char* name;
        TPageLayout layout;
        int size1, size2, paper;
        const char* label1;
        const char* label2;
    };
    // In portrait, 210 by 148 is no A5, because the fields must hold the shorter side first to
    // match. The last case is cut to the range 0 to 500: 800 becomes 500 and -5 becomes 0.
    const Case cases[] = {
        {"A4 portrait", Layout(210, 297, true), 210, 297, A4, "Ширина:", "Высота:"},
        {"A4 landscape", Layout(297, 210, false), 210, 297, A4, "Высота:", "Ширина:"},
        {"A3 portrait", Layout(297, 420, true), 297, 420, A3, "Ширина:", "Высота:"},
        {"A5 as landscape numbers in portrait", Layout(210, 148, true), 210, 148, Other, "Ширина:", "Высота:"},
        {"beyond the range", Layout(800, -5, true), 500, 0, Other, "Ширина:", "Высота:"},
    };
    for (const Case& c : cases) {
        TPageSettings settings;
        settings.Load(c.layout);
        EXPECT_EQ(settings.Size1(), c.size1) << c.name;
        EXPECT_EQ(settings.Size2(), c.size2) << c.name;
        EXPECT_EQ(settings.Paper(), c.paper) << c.name;
        EXPECT_EQ(settings.Label1(), c.label1) << c.name;
        EXPECT_EQ(settings.Label2(), c.label2) << c.name;
    }
}

TEST(PageSettings, LoadedPageComesBackUnchanged)
{
    // Four different margins would expose a swapped pair, and the unequal sides in landscape show
    // that the swap on loading is undone by Result.
    TPageLayout layout = Layout(250, 180, false, 1, 2, 3, 4);
    layout.PageTwo = true;
    TPageSettings settings;
    settings.Load(layout);
    EXPECT_EQ(settings.Margin(0), 1);
    EXPECT_EQ(settings.Margin(3), 4);
    EXPECT_EQ(settings.Result(), layout);
}

TEST(PageSettings, EditsGiveTheStoredPage)
{
    struct Case {
        const char* name;
        std::function<void(TPageSettings&)> edit;
        int paper;
        int width, height;
        bool portrait;
    };
    // Every edit starts from A4 portrait, 210 by 297. The paper follows from the sizes and is not
    // remembered: choosing "other" leaves 210 by 297, which is still A4, and typing 297 again
    // after 300 brings A4 back. A5 in landscape fills the fields with 148 and 210, stored as width
    // 210 and height 148.
    const Case cases[] = {
        {"landscape swaps only the labels", [](TPageSettings& s) { s.SetPortrait(false); }, A4, 297, 210, false},
        {"A5 in landscape", [](TPageSettings& s) { s.SetPortrait(false), s.SetPaper(A5); }, A5, 210, 148, false},
        {"A3 in portrait", [](TPageSettings& s) { s.SetPaper(A3); }, A3, 297, 420, true},
        {"other keeps the numbers", [](TPageSettings& s) { s.SetPaper(Other); }, A4, 210, 297, true},
        {"420 under 297 is A3", [](TPageSettings& s) { s.SetSize1(297), s.SetSize2(420); }, A3, 297, 420, true},
        {"300 under 297 is other", [](TPageSettings& s) { s.SetSize1(297), s.SetSize2(300); }, Other, 297, 300, true},
        {"A4 again after other", [](TPageSettings& s) { s.SetSize2(300), s.SetSize2(297); }, A4, 210, 297, true},
        {"sizes beyond the range", [](TPageSettings& s) { s.SetSize1(501), s.SetSize2(-1); }, Other, 500, 0, true},
    };
    for (const Case& c : cases) {
        TPageSettings settings;
        settings.Load(Layout(210, 297, true));
        c.edit(settings);
        EXPECT_EQ(settings.Paper(), c.paper) << c.name;
        const TPageLayout result = settings.Result();
        EXPECT_EQ(result.PageWidth, c.width) << c.name;
        EXPECT_EQ(result.PageHeight, c.height) << c.name;
        EXPECT_EQ(result.PagePortrait, c.portrait) << c.name;
    }
}

TEST(PageSettings, RefusesPagesWithoutRoomForText)
{
    const std::string zero = "Размер страницы не может быть нулевым.";
    const std::string margins = "Поля не оставляют места для текста: уменьшите поля или увеличите размер страницы.";
    struct Case {
        const char* name;
        TPageLayout layout;
        std::string refusal;  // empty: taken
    };
    // At least one millimetre must remain each way: 210 - 100 - 109 = 1 and 297 - 148 - 148 = 1
    // are taken, while 100 + 110 = 210 leaves nothing. The landscape cases show that margins are
    // measured against the turned page: 100 + 100 fits into a width of 297, but 105 + 105 fills
    // the height of 210.
    const Case cases[] = {
        {"A4", Layout(210, 297, true), ""},
        {"one millimetre of text", Layout(210, 297, true, 100, 109, 148, 148), ""},
        {"no margins", Layout(1, 1, true, 0, 0, 0, 0), ""},
        {"zero width", Layout(0, 297, true, 0, 0, 0, 0), zero},
        {"zero height in landscape", Layout(297, 0, false, 0, 0, 0, 0), zero},
        {"left and right fill the width", Layout(210, 297, true, 100, 110), margins},
        {"left alone exceeds the width", Layout(210, 297, true, 300, 0), margins},
        {"top and bottom fill the height", Layout(210, 297, true, 10, 10, 200, 97), margins},
        {"landscape width is the longer side", Layout(297, 210, false, 100, 100, 10, 10), ""},
        {"landscape height is the shorter side", Layout(297, 210, false, 10, 10, 105, 105), margins},
    };
    for (const Case& c : cases) {
        TPageSettings settings;
        settings.Load(c.layout);
        // A taken page gives no refusal, which value_or turns into the empty string used in the
        // table.
        EXPECT_EQ(settings.Refusal().value_or(""), c.refusal) << c.name;
    }
}

}  // namespace
}  // namespace zelmora::editor
