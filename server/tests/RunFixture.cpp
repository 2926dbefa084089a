/*
 * Lays out a temporary program folder with schemas, style sheet and one user, and gives tests the
 * means to run a test there and read what was stored. The recorder and the running test are made
 * on first use and then shared; the run gets the recorder through Modules(). The readers of rows
 * and report files wait for the recorder to go idle, so a test can end a run and ask for its row
 * on the next line. The page check is separate: it reduces two XML trees to element paths with
 * their attribute names and compares those.
 */
#include "server/tests/RunFixture.h"

#include "model/kinds/QuestionKinds.h"
#include "platform/DatabaseValues.h"
#include "platform/FileNames.h"

#include <cstdlib>
#include <map>
#include <set>

namespace zelmora::testing {

namespace fs = std::filesystem;

namespace {

using Shape = std::map<std::string, std::set<std::string>>;

// Goes through siblings in the loop and through children by recursion. Elements with the same path
// share one entry, so <a x=""/> and <a y=""/> under /p give /p/a with the set {x, y}.
void CollectShape(const xmlNode* node, const std::string& parent, Shape& shape)
{
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string path = parent + "/" + std::string(xml::Name(node));
        std::set<std::string>& attributes = shape[path];
        for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
            attributes.insert(reinterpret_cast<const char*>(attribute->name));
        const std::string_view name = xml::Name(node);
        // These elements are still recorded with their attributes; only the markup inside them is
        // passed over.
        if (name != "q-text" && name != "answ-text" && name != "message-out" && name != "section-name" &&
            name != "free-out")
            CollectShape(node->children, path, shape);
    }
}

}  // namespace

// The comparison goes one way: a sample path that the page lacks is no failure. Where both have
// the path, the attribute sets must be equal, so a missing attribute fails just as an extra one
// does.
void ExpectSameShape(xmlDoc* page, const std::string& sample)
{
    Shape built;
    Shape expected;
    CollectShape(xmlDocGetRootElement(page), "", built);
    const xml::DocPtr sampleDoc = xml::ParseFile(FixturePath("pages/" + sample));
    CollectShape(xmlDocGetRootElement(sampleDoc.get()), "", expected);
    // The session's token is the command layer's, added as the page is answered.
    expected["/tc-out"].erase("token");
    for (const auto& [path, attributes] : built) {
        const auto known = expected.find(path);
        if (known == expected.end()) {
            ADD_FAILURE() << sample << " has no element " << path;
            continue;
        }
        EXPECT_EQ(attributes, known->second) << "attributes of " << path << " in " << sample;
    }
}

RunFixture::RunFixture() : programs_(folder_.Path() / "Programs")
{
    RegisterQuestionKinds();
    const fs::path source(ZELMORA_SOURCE_DIR);
    // The parent folder has to exist first, because fs::copy creates the last folder of its
    // destination but not the ones above it.
    fs::create_directories(folder_.Path() / "Shared");
    fs::copy(source / "data/Shared/XTFShemes", folder_.Path() / "Shared/XTFShemes", fs::copy_options::recursive);
    fs::create_directories(programs_ / "XSLStyles/server");
    fs::copy(source / "data/Programs/XSLStyles/server/default", programs_ / "XSLStyles/server/default",
             fs::copy_options::recursive);
    for (const char* name : {"cache", "data/Reports", "data/ViewProfiles", "data/MarkProfiles"})
        fs::create_directories(programs_ / name);
    // Replaces the base fixture's folder before anything reads it; restored by folder_.
    ::setenv("ZELMORA_HOME", programs_.c_str(), 1);
    // Filled in the body and not in the initializer list, since the folders and ZELMORA_HOME have
    // to be in place by then.
    settings_.emplace(programs_);
    userId_ = AddUser("anna", "secret");
}

TServerModules RunFixture::Modules()
{
    // Asking for the modules also makes the recorder, and with it the database, if neither exists
    // yet.
    return {*settings_, Data(), errors_, parser_, testFiles_, transformer_, Recorder(), serverLog_};
}

TResultRecorder& RunFixture::Recorder()
{
    if (!recorder_) {
        Data();  // the database exists before the recorder opens it
        // Quick retries, so that a test of a failure does not wait long for the stored run.
        TRecorderTiming timing;
        timing.firstRetry = std::chrono::milliseconds(20);
        timing.longestRetry = std::chrono::milliseconds(200);
        recorder_ =
            std::make_unique<TResultRecorder>(settings_->DatabaseFile(), settings_->ReportFolder(), serverLog_, timing);
    }
    return *recorder_;
}

std::string RunFixture::RecorderLog()
{
    std::string text;
    // The text is copied inside the log's own access to the stream, because the recorder's thread
    // writes to that stream too.
    serverLog_.WithStream([&](std::ostream&) { text = recorderLog_.str(); });
    return text;
}

int RunFixture::AddStoredTest(const TestRow& row, const std::string& content)
{
    const int testId = AddTest(row);
    AppointToUser(testId, userId_);
    const fs::path folder = programs_ / "cache" / row.folder;
    fs::create_directories(folder);
    // Write takes a path relative to the temporary folder, so the file is named as in
    // Programs/cache/capitals/Content.xml.
    folder_.Folder().Write(fs::relative(folder / "Content.xml", folder_.Path()).string(),
                  content.empty() ? ReadFixture("server/capitals.xml") : content);
    return testId;
}

void RunFixture::WriteMarkProfile(const std::string& name, const std::string& xml)
{
    folder_.Folder().Write("Programs/data/MarkProfiles/" + name, xml);
}

void RunFixture::WriteViewProfile(const std::string& name, const TViewProfile& profile)
{
    profile.SaveToFile(programs_ / "data/ViewProfiles" / name);
}

TRunningTest& RunFixture::Run()
{
    // Later calls return the same object even when its run has ended; a test that needs other
    // modules builds its own TRunningTest.
    if (!run_)
        run_ = std::make_unique<TRunningTest>(userId_, Modules());
    return *run_;
}

void RunFixture::WaitForRecords()
{
    // A wait longer than 20 seconds fails the test but does not leave it, and the recorder's log
    // is shown as the likely reason.
    EXPECT_TRUE(Recorder().WaitUntilIdle(std::chrono::seconds(20))) << RecorderLog();
}

std::vector<RunFixture::ReportRow> RunFixture::Reports()
{
    WaitForRecords();
    std::vector<ReportRow> rows;
    // The columns are read by position below, so their order must stay that of the fields in
    // ReportRow: nine numbers, then three texts.
    const soci::rowset<soci::row> result =
        (Sql().prepare << "SELECT QUESTCOUNT,QANSWERED,SECTCOUNT,SANSWERED,TIMESPEND,MAXRATING,RATING,RPERCENT,"
                          "TESTTIME,MARK,REPFILE,TESTFILE FROM Reports WHERE USERID=:u ORDER BY REP_ID",
         soci::use(userId_, "u"));
    for (const soci::row& r : result) {
        auto number = [&r](std::size_t i) { return static_cast<int>(db::IntegerAt(r, i)); };
        auto text = [&r](std::size_t i) { return db::TextAt(r, i); };
        rows.push_back({number(0), number(1), number(2), number(3), number(4), number(5), number(6), number(7),
                        number(8), text(9), text(10), text(11)});
    }
    return rows;
}

std::vector<std::string> RunFixture::ReportFiles()
{
    WaitForRecords();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(programs_ / "data/Reports"))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to make comparisons
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zelmora::testing
