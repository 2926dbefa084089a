/*
 * Drives the base pager through small subclasses that number their pages instead of rendering
 * questions, so the paging rules can be seen alone. The base class asks for a page through the two
 * virtual functions, which fill in lines or return false when nothing is left, and the tests read
 * the outcome through Lines and Finished. A further test checks which constructor arguments are
 * required and which error comes first.
 */
#include "model/OutManager.h"
#include "model/TestDoc.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// A pager of `pages` numbered pages.
class CountingPager : public TOutManager {
public:
    CountingPager(TTestDoc& doc, int pages) : TOutManager(&doc.Messages, -1, &doc.Sections), pages_(pages)
    {
        // The first page is requested here because virtual calls made while the base is still
        // being constructed would not reach the overrides below.
        First();
    }
    int CurrentLevel() const override { return 0; }
    std::string_view ModeName() const override { return "step"; }
    int calls = 0;

protected:
    bool FirstPage(std::vector<std::string>& lines) override
    {
        shown_ = 0;
        return NextPage(lines, false);
    }
    bool NextPage(std::vector<std::string>& lines, bool skip) override
    {
        // Counted before the end check, so the call that finds nothing left counts too: two pages
        // take three calls.
        ++calls;
        if (shown_ == pages_)
            return false;
        lines.push_back("page " + std::to_string(++shown_) + (skip ? " skipped" : ""));
        return true;
    }

private:
    int pages_;
    int shown_ = 0;
};

TEST(OutManager, PagesUntilNoneIsLeft)
{
    TTestDoc doc;
    CountingPager pager(doc, 2);
    EXPECT_FALSE(pager.Finished());
    EXPECT_EQ(pager.Lines(), (std::vector<std::string>{"page 1"}));
    pager.Next(true);
    EXPECT_EQ(pager.Lines(), (std::vector<std::string>{"page 2 skipped"}));
    pager.Next(false);
    EXPECT_TRUE(pager.Finished());
    EXPECT_TRUE(pager.Lines().empty());
    // The pager has already finished, so this call must not reach NextPage and the count stays at
    // 3.
    pager.Next(false);
    EXPECT_EQ(pager.calls, 3) << "a finished pager builds no page";

    // With no pages the very first request returns false, so the pager is finished as soon as it
    // is constructed.
    CountingPager empty(doc, 0);
    EXPECT_TRUE(empty.Finished());
}

TEST(OutManager, NeedsSectionsAndMessages)
{
    TTestDoc doc;
    struct Pager : TOutManager {
        using TOutManager::TOutManager;
        int CurrentLevel() const override { return 0; }
        std::string_view ModeName() const override { return ""; }
        bool FirstPage(std::vector<std::string>&) override { return false; }
        bool NextPage(std::vector<std::string>&, bool) override { return false; }
    };
    // Success is turned into text as well, so that throwing and non-throwing constructions are
    // compared in the same way.
    const auto messageOf = [](auto construct) {
        try {
            construct();
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    // Both pointers are missing here, and the error names the sections: they are checked before
    // the messages.
    EXPECT_EQ(messageOf([] { Pager(nullptr, 0, nullptr); }), "Not Assigned SectionsRef");
    EXPECT_EQ(messageOf([&] { Pager(nullptr, 0, &doc.Sections); }), "Not Assigned Messages");
    EXPECT_EQ(messageOf([&] { Pager(&doc.Messages, 0, &doc.Sections); }), "(no error)");
}

}  // namespace
}  // namespace zelmora
