/*
 * Checks the test options logic without a window: the encoding list, loading and returning a test,
 * the encoding choice, the Modified flag and the conversion between abstract lines and text. The
 * cases mostly come as tables, each run on a fresh TTestOptions so that no choice or flag carries
 * over.
 */
#include "editor/options/TestOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelmora::editor {
namespace {

// UTF-16 sits at position 1, so a case can tell a kept choice from a fall back to the first entry.
TTestProperties SampleTest()
{
    return {"Физика", "Иванов", {"Первая строка", "Вторая строка"}, "UTF-16"};
}

TEST(TestOptions, ListsTheFourEncodingsInTheirOrder)
{
    // The order matters as much as the names, because a position in this list is the encoding
    // index.
    EXPECT_EQ(TTestOptions::EncodingDisplayNames(),
              (std::vector<std::string>{"Юникод (UTF-8)", "Юникод (UTF-16)", "Западноевропейская (ISO-8859-1)",
                                        "Кирилица (Windows-1251)"}));
}

TEST(TestOptions, LoadShowsTheTestUnmodifiedAndGivesItBack)
{
    TTestOptions options;
    options.Load(SampleTest());
    EXPECT_EQ(options.EncodingIndex(), 1);  // "Юникод (UTF-16)"
    EXPECT_FALSE(options.Modified);
    EXPECT_EQ(options.Result(), SampleTest());
}

TEST(TestOptions, EncodingChoiceFollowsExactFileNamesOnly)
{
    struct Case {
        const char* name;
        std::vector<std::string> encodings;  // given to SetEncoding in turn
        int index;                           // the choice after them
        std::string result;                  // what GetEncoding returns
    };
    // Names are matched letter for letter. "utf-8" is therefore unknown and yields UTF-8 only
    // because nothing was chosen before, while "windows-1251" after "Windows-1251" leaves position
    // 3 in place. With no call at all the index stays -1, yet GetEncoding still returns a usable
    // name.
    const Case cases[] = {
        {"never chosen", {}, -1, "UTF-8"},
        {"each name", {"Windows-1251"}, 3, "Windows-1251"},
        {"latin", {"ISO-8859-1"}, 2, "ISO-8859-1"},
        {"unknown keeps the choice", {"UTF-16", "KOI8-R"}, 1, "UTF-16"},
        {"case counts", {"Windows-1251", "windows-1251"}, 3, "Windows-1251"},
        {"unknown first takes the first entry", {"utf-8"}, 0, "UTF-8"},
        {"empty name", {""}, 0, "UTF-8"},
    };
    for (const Case& c : cases) {
        TTestOptions options;
        for (const std::string& encoding : c.encodings)
            options.SetEncoding(encoding);
        EXPECT_EQ(options.EncodingIndex(), c.index) << c.name;
        EXPECT_EQ(options.GetEncoding(), c.result) << c.name;
        EXPECT_FALSE(options.Modified) << c.name;
    }
}

TEST(TestOptions, AnyChangeOfTheFourFieldsSetsModifiedAndNoOtherCallDoes)
{
    struct Case {
        const char* name;
        std::function<void(TTestOptions&)> edit;
        bool modified;
    };
    // Setting a value equal to the current one is no change. The last case does move the choice
    // from UTF-16 to UTF-8, but SetEncoding doesn't touch the flag; SetEncodingIndex, which the
    // combo box uses, does.
    const Case cases[] = {
        {"abstract only", [](TTestOptions& o) { o.SetAbstract({"Первая строка"}); }, true},
        {"name", [](TTestOptions& o) { o.SetName("Химия"); }, true},
        {"author", [](TTestOptions& o) { o.SetAuthor(""); }, true},
        {"encoding", [](TTestOptions& o) { o.SetEncodingIndex(3); }, true},
        {"same name again", [](TTestOptions& o) { o.SetName("Физика"); }, false},
        {"same abstract again", [](TTestOptions& o) { o.SetAbstract({"Первая строка", "Вторая строка"}); }, false},
        {"encoding by file name", [](TTestOptions& o) { o.SetEncoding("UTF-8"); }, false},
    };
    for (const Case& c : cases) {
        TTestOptions options;
        options.Load(SampleTest());
        c.edit(options);
        EXPECT_EQ(options.Modified, c.modified) << c.name;
    }
    // Here the edit comes before the load, the reverse of the table's order.
    TTestOptions options;
    options.SetName("Химия");
    options.Load(SampleTest());
    EXPECT_FALSE(options.Modified) << "loading clears an earlier change";
}

TEST(TestOptions, AbstractLinesBecomeTextAndBack)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // These pairs hold in both directions. Empty text stands for no lines at all, and an empty
    // line in the middle is kept as an empty entry.
    const Case cases[] = {
        {"", {}},
        {"одна", {"одна"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TTestOptions::SplitLines(c.text), c.lines) << c.text;
        EXPECT_EQ(TTestOptions::JoinLines(c.lines), c.text) << c.text;
    }
    // Tested one way only: the carriage return and the final break are dropped, so joining the
    // result would give "a\nb" and not the original text.
    EXPECT_EQ(TTestOptions::SplitLines("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace zelmora::editor
