/*
 * Checks how mark profiles are read from and written to XML files, with a temporary folder and a
 * parser for each test. Files written by hand show how thresholds choose a mark, and a save
 * followed by a load shows that the texts survive. The last two tests separate files that give
 * null from files that raise an error.
 */
#include "model/TestParserObj.h"
#include "model/tests/TestFileSupport.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

class MarkProfileFile : public ::testing::Test {
protected:
    // All contents go under one file name, so a test has to load each file before it writes the
    // next.
    std::filesystem::path Write(std::string_view content) const { return folder_.Write("profile.XML", content); }

    testing::TempFolder folder_;
    TTestParserObj parser_;
};

TEST_F(MarkProfileFile, LoadedProfileGivesTheMarkOfTheHighestThresholdReached)
{
    // Written by hand in no particular order; equal thresholds keep their file order.
    const auto file = Write(R"(<?xml version="1.0" encoding="utf-8"?>
<mark-profile>
  <for-result value="90">D</for-result>
  <for-minimum>A</for-minimum>
  <for-result value="70">C</for-result>
  <for-result value="50">B</for-result>
  <for-result value="70">E</for-result>
  <for-result value="0">zero</for-result>
  <for-result value="-10">negative</for-result>
  <unknown>ignored</unknown>
</mark-profile>)");
    const auto profile = parser_.LoadMarkProfile(file);
    ASSERT_NE(profile, nullptr);
    // The six for-result entries count, those at 0 and -10 included; for-minimum and the unknown
    // element do not.
    EXPECT_EQ(profile->Elements.Count(), 6);
    // 75 reaches both thresholds of 70 and takes C, the first in the file. The entries at 0 and
    // -10 never win: -5 and 0 both give the default A.
    const std::pair<int, const char*> cases[] = {{-5, "A"}, {0, "A"}, {49, "A"}, {50, "B"}, {69, "B"},
                                                 {75, "C"}, {89, "C"}, {90, "D"}, {100, "D"}};
    for (const auto& [percent, mark] : cases)
        EXPECT_EQ(profile->GetMark(percent), mark) << percent;
}

TEST_F(MarkProfileFile, SavedProfileLoadsBackWithItsTexts)
{
    TMarkProfile profile;
    // Markup characters and Cyrillic letters put both the escaping and the encoding to the test.
    profile.DefaultMark = "неуд. & <плохо>";
    profile.Elements.Add(60, "удовл. \"3\"");
    profile.Elements.Add(85, "отлично");
    const auto file = folder_.Path() / "Оценки.XML";
    parser_.SaveMarkProfile(profile, file);
    // Searching back from position 0 can match only at the very start, so even a byte order mark
    // before the declaration would fail.
    EXPECT_EQ(ReadFileBytes(file).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);

    const auto back = parser_.LoadMarkProfile(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DefaultMark, profile.DefaultMark);
    EXPECT_EQ(std::vector(back->Elements.begin(), back->Elements.end()),
              std::vector(profile.Elements.begin(), profile.Elements.end()));
}

TEST_F(MarkProfileFile, FilesThatHoldNoProfileGiveNone)
{
    // The second text holds only a comment, and the third has a usable element under the wrong
    // root.
    for (const char* content : {"<mark-profile/>", "<mark-profile>\n  <!-- none -->\n</mark-profile>",
                                "<view-profile><for-minimum>A</for-minimum></view-profile>"})
        EXPECT_EQ(parser_.LoadMarkProfile(Write(content)), nullptr) << content;
}

TEST_F(MarkProfileFile, UnreadableFilesAndBadThresholdsRaise)
{
    // The first file breaks off inside an element and the second does not exist; both must raise
    // the same message.
    for (const auto& file : {Write("<mark-profile><for-minimum>"), folder_.Path() / "missing.XML"}) {
        try {
            parser_.LoadMarkProfile(file);
            // Without this line a load that raises nothing would pass the test.
            ADD_FAILURE() << file;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Cannot load Xml File");
        }
    }
    // "5x" must not be read as 5, and the missing value below must not be taken as 0.
    EXPECT_THROW(parser_.LoadMarkProfile(Write("<mark-profile><for-result value='5x'>B</for-result></mark-profile>")),
                 EConvertError);
    EXPECT_THROW(parser_.LoadMarkProfile(Write("<mark-profile><for-result>B</for-result></mark-profile>")),
                 EConvertError);
}

}  // namespace
}  // namespace zelmora
