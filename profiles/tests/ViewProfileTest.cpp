/*
 * Checks view profiles from the outside: what a default one writes, what survives a save and a
 * load, what a partial or unreadable file changes, and which parameters the style sheets get. Each
 * test that needs files makes its own temporary folder. Two helpers reduce an XML node or a
 * profile to an ordered list of names, so one comparison covers both content and order.
 */
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

// Names come in document order, so comparing the result with a list also fails when elements are
// written in another order.
std::vector<std::string> ChildNames(const xmlNode* node)
{
    std::vector<std::string> names;
    for (const xmlNode* child : xml::ChildElements(node))
        names.emplace_back(xml::Name(child));
    return names;
}

// Walks the run, end and report groups in that order, which is also the order in which the default
// profile's options are expected in the file.
std::vector<std::string> SelectedKeys(const TViewProfile& profile)
{
    std::vector<std::string> keys;
    for (const TSOViewSettings* group : {&profile.RunSettings, &profile.EndSettings, &profile.ReportSettings}) {
        for (const TSOSetElement& option : group->Elements) {
            if (option.Selected)
                keys.push_back(option.Key);
        }
    }
    return keys;
}

TEST(ViewProfile, DefaultProfileIsWrittenWithItsFlagsAndTheOptionsThatAreOn)
{
    testing::TempFolder folder;
    const fs::path file = folder.Path() / "default.xml";
    TViewProfile().SaveToFile(file);

    const std::string bytes = ReadFileBytes(file);
    // With a start position of 0, rfind can match only at the very beginning, so 0 means that the
    // byte-order mark and the declaration come first.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << bytes;
    const xml::DocPtr doc = xml::ParseMemory(bytes, "default.xml");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(xml::Name(root), "view-profile");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"base-params", "style-params"}));
    const xmlNode* base = xml::FirstChildElement(root, "base-params");
    // Flags are stored by presence: skipping is off by default and so has no element here, while
    // the run mode is always expected, as text.
    EXPECT_EQ(ChildNames(base), (std::vector<std::string>{"show-results", "show-report", "test-run-mode"}));
    EXPECT_EQ(xml::Text(xml::FirstChildElement(base, "test-run-mode")), "step");
    const std::vector<std::string> onByDefault = {
        "run-question-info", "run-rating-info",   "run-time-left",   "end-question-info", "end-rating-info",
        "end-time-info",     "end-mark",          "rep-question-info", "rep-rating-info", "rep-time-info",
        "rep-mark",          "rep-user-answer",   "rep-right-answer", "question-right-marker"};
    EXPECT_EQ(ChildNames(xml::FirstChildElement(root, "style-params")), onByDefault);
}

TEST(ViewProfile, EveryChangeSurvivesTheFile)
{
    testing::TempFolder folder;
    const fs::path file = folder.Path() / "custom.xml";
    TViewProfile changed;
    changed.RunMode = TViewRunMode::StepWithMessages;
    changed.AllowQuestionSkip = true;
    changed.ShowReport = false;
    // The positions follow the order in which the profile adds its options: run 0 is
    // run-section-name, off by default; end 4 is end-mark and report 10 is question-right-marker,
    // both on. Each assignment thus flips a default, and inserting an option earlier would make it
    // hit another one.
    changed.RunSettings.Elements[0].Selected = true;
    changed.EndSettings.Elements[4].Selected = false;
    changed.ReportSettings.Elements[10].Selected = false;
    changed.SaveToFile(file);
    // The stored word is checked in the raw text, because a round trip alone would also pass if
    // writing and reading agreed on a different word.
    EXPECT_NE(ReadFileBytes(file).find("<test-run-mode>sepmsg</test-run-mode>"), std::string::npos);

    // A new profile starts from the defaults, so the changed values can only have come from the
    // file.
    TViewProfile read;
    read.LoadFromFile(file);
    EXPECT_EQ(read.RunMode, TViewRunMode::StepWithMessages);
    EXPECT_TRUE(read.AllowQuestionSkip);
    EXPECT_TRUE(read.ShowResults);
    EXPECT_FALSE(read.ShowReport);
    EXPECT_EQ(SelectedKeys(read), SelectedKeys(changed));
    EXPECT_EQ(read.GetXslParams(), changed.GetXslParams());
}

TEST(ViewProfile, ReadingKeepsWhatTheFileDoesNotMention)
{
    struct Case {
        const char* name;
        const char* xml;
        TViewRunMode mode;
        bool skip, results, report;
        std::vector<std::string> selected;  // "*" for the defaults
    };
    const std::vector<std::string> defaults = SelectedKeys(TViewProfile());
    // A section that is present decides all its flags, and one that is absent leaves them alone.
    // An empty base-params turns results and report off, though both are on by default, yet keeps
    // the options; a style-params with only end-mark clears the other options but keeps the flags.
    // Mode words match by exact case, so LIST leaves Step.
    const Case cases[] = {
        {"empty base-params", "<view-profile><base-params/></view-profile>", TViewRunMode::Step, false, false, false,
         {"*"}},
        {"list", "<view-profile><base-params><test-run-mode>list</test-run-mode></base-params></view-profile>",
         TViewRunMode::List, false, false, false, {"*"}},
        {"mode in other case", "<view-profile><base-params><show-report/><test-run-mode>LIST</test-run-mode>"
                               "</base-params></view-profile>",
         TViewRunMode::Step, false, false, true, {"*"}},
        {"only end-mark", "<view-profile><style-params><end-mark/></style-params></view-profile>",
         TViewRunMode::Step, false, true, true, {"end-mark"}},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile for each case keeps one case's values from passing for the defaults of the
        // next.
        TViewProfile profile;
        profile.LoadFromFile(folder.Write("p.xml", c.xml));
        EXPECT_EQ(profile.RunMode, c.mode);
        EXPECT_EQ(profile.AllowQuestionSkip, c.skip);
        EXPECT_EQ(profile.ShowResults, c.results);
        EXPECT_EQ(profile.ShowReport, c.report);
        EXPECT_EQ(SelectedKeys(profile), c.selected == std::vector<std::string>{"*"} ? defaults : c.selected);
    }
}

TEST(ViewProfile, UnreadableFileFailsAndChangesNothing)
{
    testing::TempFolder folder;
    // Both sections are present but empty, so reading them despite the wrong root would clear the
    // options that are on by default and fail the last comparison below.
    const fs::path foreign = folder.Write("marks.xml", "<mark-profile><base-params/><style-params/></mark-profile>");
    const struct {
        fs::path file;
        std::string message;
    } cases[] = {
        {folder.Write("bad.xml", "<view-profile><base-params>"), "Cannot load Xml File"},
        {folder.Path() / "absent.xml", "Cannot load Xml File"},
        {foreign, "cannot read view profile '" + foreign.string() +
                      "': the root element is 'mark-profile', not 'view-profile'"},
        {folder.Write("html.xml", "<html><base-params><allow-question-skip/></base-params></html>"),
         "cannot read view profile '" + (folder.Path() / "html.xml").string() +
             "': the root element is 'html', not 'view-profile'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        TViewProfile profile;
        // Differs from the default, so a failed load that reset the profile would be noticed.
        profile.ShowReport = false;
        try {
            profile.LoadFromFile(c.file);
            // Records the failure without leaving the test, so the checks after the catch and the
            // remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_FALSE(profile.ShowReport);
        EXPECT_FALSE(profile.AllowQuestionSkip);
        EXPECT_EQ(SelectedKeys(profile), SelectedKeys(TViewProfile()));
    }
}

TEST(ViewProfile, DefaultParametersForTheStyleSheets)
{
    // Unlike the file, the parameters include options that are off, as "0": skipbtn, then 5 run, 5
    // end and 11 report options make 22 pairs. The comparison is ordered, so moving an option
    // fails it too.
    const TXslParams expected = {
        {"skipbtn", "0"},
        {"run-section-name", "0"},      {"run-question-info", "1"},     {"run-section-info", "0"},
        {"run-rating-info", "1"},       {"run-time-left", "1"},         {"end-question-info", "1"},
        {"end-section-info", "0"},      {"end-rating-info", "1"},       {"end-time-info", "1"},
        {"end-mark", "1"},              {"rep-question-info", "1"},     {"rep-section-info", "0"},
        {"rep-rating-info", "1"},       {"rep-time-info", "1"},         {"rep-mark", "1"},
        {"rep-insect-question-info", "0"}, {"rep-insect-rating-info", "0"}, {"rep-insect-mark", "0"},
        {"rep-user-answer", "1"},       {"rep-right-answer", "1"},      {"question-right-marker", "1"},
    };
    EXPECT_EQ(TViewProfile().GetXslParams(), expected);

    TViewProfile skipping;
    skipping.AllowQuestionSkip = true;
    EXPECT_EQ(skipping.GetXslParams().front(), (std::pair<std::string, std::string>{"skipbtn", "1"}));
}

}  // namespace
}  // namespace zelmora
