/*
 * Pins the texts that the view settings exchange with the rest of the program: semicolon lists,
 * font descriptions, style sheet parameters and ORDER BY clauses. The parameter lists are compared
 * by content and position, so adding, renaming or moving an element, font or default changes what
 * these tests expect. The sort cases show which of two sources, the table's own column or the
 * caller's, decides the clause.
 */
#include "console/settings/ResultsTableSettings.h"
#include "console/settings/TestProtocolSettings.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmora::console {
namespace {

using Lines = std::vector<std::string>;

// A semicolon closes a part instead of separating two, so \"a;\" would give one part, \";\" gives
// one empty part and an empty text gives none.
TEST(ViewObjectSettingsTest, SplitBySemicolonTrimsEachRunAndKeepsEmptyOnes)
{
    const struct {
        const char* text;
        Lines parts;
    } cases[] = {
        {"", {}},
        {";", {""}},
        {"a", {"a"}},
        {" a ; b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"Times New Roman;12", {"Times New Roman", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The entry put in beforehand shows that the split appends to the caller's list; it is
        // taken off again before the comparison.
        Lines parts{"kept"};
        SplitBySemicolon(c.text, parts);
        parts.erase(parts.begin());
        EXPECT_EQ(parts, c.parts);
    }
}

// Styles may come in any order, case or number, and unknown ones such as \"x\" or \"bold\" are
// passed over. Writing always gives b, i, u in that order, so \"Tahoma;9;I;x;b\" comes back as
// \"Tahoma;9;b;i\".
TEST(ViewObjectSettingsTest, FontTextsReadStylesInAnyCaseAndRefuseAMissingSize)
{
    const struct {
        const char* text;
        TReportFont font;
        const char* written;
    } cases[] = {
        {"Tahoma;9;I;x;b", {"Tahoma", 9, true, true, false}, "Tahoma;9;b;i"},
        {"Arial;12", {"Arial", 12}, "Arial;12"},
        {"Arial;10;u;U;b", {"Arial", 10, true, false, true}, "Arial;10;b;u"},
        {"Courier New;8;bold", {"Courier New", 8}, "Courier New;8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToFont(c.text), c.font);
        EXPECT_EQ(FontToString(c.font), c.written);
    }
    // The size must be a whole number to its last character: \"12pt\" and \"1.5\" are refused, not
    // cut to 12 and 1.
    for (const char* bad : {"", "Arial", "Arial;", "Arial;big", "Arial;12pt", "Arial;1.5"})
        EXPECT_THROW(StringToFont(bad), Error) << bad;
}

TEST(ViewObjectSettingsTest, TheResultsTableHandsItsStyleSheetOneLinePerColumnThenTitleFontsAndMarkWidth)
{
    TResultsTableSettings table;
    table.Elements[2].Selected = false;
    // The equals sign inside the title must come through unchanged after the one that ends the
    // parameter's name.
    table.Title = "Итоги = весна";
    // Underlining shows in both forms of the style, and the expected compact form has no blank
    // after \"u\" but has one after \"nu\".
    table.TableFont.Underline = true;
    table.MarkSymbolCnt = 5;
    const Lines expected = {
        "res-begin-date=1", "res-user=1", "res-groop=0", "res-test=1", "res-question-info=1",
        "res-section-info=1", "res-time-info=1", "res-rating-info=1", "res-mark=1",
        "restitle=Итоги = весна",
        "title_font_name=Arial", "title_font_size=12", "title_font_weight=bold", "title_font_style=normal",
        "title_font_decoration=none", "title_font_xpd_style=b ni nu ",
        "tabhead_font_name=Arial", "tabhead_font_size=8", "tabhead_font_weight=bold", "tabhead_font_style=normal",
        "tabhead_font_decoration=none", "tabhead_font_xpd_style=b ni nu ",
        "tabtext_font_name=Arial", "tabtext_font_size=8", "tabtext_font_weight=normal", "tabtext_font_style=normal",
        "tabtext_font_decoration=underline", "tabtext_font_xpd_style=nb ni u",
        "marksymbols=5",
    };
    EXPECT_EQ(table.GetXslParams(), expected);
    EXPECT_EQ(table.GetXslParams(), expected) << "each call starts afresh";
}

TEST(ViewObjectSettingsTest, TheProtocolHandsItsStyleSheetItsPartsTitleAndNineFontsInOrder)
{
    TTestProtocolSettings protocol;
    protocol.Elements[14].Selected = false;
    const Lines& lines = protocol.GetXslParams();
    // Stops the test if the length is wrong, since the fixed indexes below rely on it: 15 parts,
    // one title and nine fonts of six lines make 70.
    ASSERT_EQ(lines.size(), 15u + 1u + 9u * 6u);
    EXPECT_EQ(lines[0], "rep-begin-date=1");
    EXPECT_EQ(lines[14], "question-right-marker=0");
    EXPECT_EQ(lines[15], "reptitle=Протокол тестирования");
    Lines names;
    for (std::size_t i = 16; i < lines.size(); i += 6)
        names.push_back(lines[i]);
    EXPECT_EQ(names, (Lines{"rp_base_font_name=Arial", "rp_info_font_name=Arial", "rp_parttitle_font_name=Arial",
                            "rp_questtitle_font_name=Arial", "rp_title_font_name=Arial",
                            "rp_righttitle_font_name=Arial", "rp_right_font_name=Arial",
                            "rp_usanswtitle_font_name=Arial", "rp_usansw_font_name=Arial"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rp_righttitle_font_xpd_style=b i nu "), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rp_info_font_size=8"), lines.end());
}

// Column -1 means the table has no sort of its own, and the caller's element and direction apply.
// Otherwise both come from the table: column 1 ascending wins over element 3 descending. DESC is
// repeated after each name column because SQL applies it to one column only.
TEST(ViewObjectSettingsTest, OrderByFollowsTheTablesOwnColumnWhenItHasOne)
{
    const struct {
        int tableColumn;
        bool tableAscending;
        int element;
        bool ascending;
        const char* clause;
    } cases[] = {
        {-1, true, 1, false, "ORDER BY Users.LASTNAME DESC,Users.FIRSTNAME DESC,Users.PATRONYMIC DESC"},
        {-1, true, 3, false, "ORDER BY Tests.TESTNAME DESC"},
        {-1, false, 0, true, "ORDER BY Reports.BEGDATE"},
        {1, true, 3, false, "ORDER BY Users.LASTNAME,Users.FIRSTNAME,Users.PATRONYMIC"},
        {8, false, 0, true, "ORDER BY Reports.MARK DESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clause);
        TResultsTableSettings table;
        table.TableSort.SetColumn(c.tableColumn);
        table.TableSort.Ascending = c.tableAscending;
        EXPECT_EQ(table.GetOrderBy(c.element, c.ascending), c.clause);
    }
    // The nine elements are numbered 0 to 8, so 9 is the first index out of range.
    EXPECT_THROW(TResultsTableSettings().GetOrderBy(9, true), EListError);
}

}  // namespace
}  // namespace zelmora::console
